#pragma once

#include "common/http_result.h"
#include "domain/models/push_target_content.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace tvr {

class PushTargetService;

// Tests each answer by the shared success rule (never a "state" inside the
// data: an article may carry its own), then reads rows or one detail into
// PushTargetContent. Failures throw PushTargetServiceException.
class PushTargetRepository
{
public:
    static inline const QString kLoadFailedMessage = QStringLiteral("数据加载失败");
    static inline const QString kNoDetailMessage = QStringLiteral("未查询到详情数据");

    explicit PushTargetRepository(std::shared_ptr<PushTargetService> service);
    virtual ~PushTargetRepository() = default;

    virtual QCoro::Task<QList<PushTargetContent>> fetchReportList(QString stockCode);
    virtual QCoro::Task<PushTargetContent> fetchReportDetail(QString reportId);
    virtual QCoro::Task<QList<PushTargetContent>> fetchSentimentList(QString stockCode, QString tab);
    virtual QCoro::Task<PushTargetContent> fetchSentimentDetail(QString articleId);
    virtual QCoro::Task<QList<PushTargetContent>> fetchHdyList(QString stockCode);
    virtual QCoro::Task<PushTargetContent> fetchHdyDetail(QString questionId);

    // The readings on their own. A list answer of an unexpected shape is an
    // empty list; a detail without data throws kNoDetailMessage.
    static QList<PushTargetContent> listFrom(const Json &answer);
    static PushTargetContent detailFrom(const Json &answer, const QString &fallbackId);
    static PushTargetContent contentFromMap(const Json &row, const QString &fallbackId = {});

private:
    // The data of a successful answer (null for an envelope without data);
    // a failure throws with the envelope's message.
    static QCoro::Task<Json> successValue(QCoro::Task<HttpResult> pending);
    // Each holds the service until its request has ended.
    static QCoro::Task<QList<PushTargetContent>> contentList(std::shared_ptr<PushTargetService> service,
                                                             QCoro::Task<HttpResult> pending);
    static QCoro::Task<PushTargetContent> contentDetail(std::shared_ptr<PushTargetService> service,
                                                        QCoro::Task<HttpResult> pending, QString fallbackId);

    std::shared_ptr<PushTargetService> m_service;
};

} // namespace tvr
