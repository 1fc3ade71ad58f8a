#pragma once

#include "common/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tvr {

class FeedbackReportService;

// Submits feedback and judges the reply by its own rule: the status is taken
// from "state", else "status", else "code" (the first one present and not
// null), and only 1 or 200, as a number or as that exact text, is a success.
// So "state": 0 with "code": 200 is a refusal.
class FeedbackReportRepository
{
public:
    static inline const QString kDefaultFailure = QStringLiteral("提交失败，请稍后重试");

    explicit FeedbackReportRepository(std::shared_ptr<FeedbackReportService> service);
    virtual ~FeedbackReportRepository() = default;

    // Trims both texts; completes on success, throws FeedbackReportException
    // with the reply's reason otherwise.
    virtual QCoro::Task<void> submit(QString content, QString contact);

    static bool isSuccess(const Json &reply);
    // "msg" (or "message" when "msg" is null) trimmed; the default text when blank.
    static QString refusalMessage(const Json &reply);

private:
    std::shared_ptr<FeedbackReportService> m_service;
};

} // namespace tvr
