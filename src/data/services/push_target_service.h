#pragma once

#include "common/http_utils.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The six requests behind the push landing pages: POSTs with the default
// time-out, first page of 50 rows only (the pages do not page).
class PushTargetService
{
public:
    using RequestFunction = HttpRequestFunction;

    static constexpr int kPageSize = 50;

    explicit PushTargetService(RequestFunction request = apiRequestFunction());
    virtual ~PushTargetService() = default;

    virtual QCoro::Task<HttpResult> fetchReportList(QString stockCode);
    // The only one asked for the whole envelope.
    virtual QCoro::Task<HttpResult> fetchReportDetail(QString reportId);
    virtual QCoro::Task<HttpResult> fetchSentimentList(QString stockCode, QString tab);
    virtual QCoro::Task<HttpResult> fetchSentimentDetail(QString articleId);
    virtual QCoro::Task<HttpResult> fetchHdyList(QString stockCode);
    // `questionId` in its full "hdy_" form.
    virtual QCoro::Task<HttpResult> fetchHdyDetail(QString questionId);

private:
    QCoro::Task<HttpResult> send(QString path, Json params, bool returnWhole = false);

    RequestFunction m_request;
};

} // namespace tvr
