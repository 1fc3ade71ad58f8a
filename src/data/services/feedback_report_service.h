#pragma once

#include "common/http_utils.h"
#include "domain/models/feedback_report_submission.h"

#include <QCoroTask>

namespace tvr {

// Sends feedback: one POST whose whole envelope comes back.
class FeedbackReportService
{
public:
    static inline const QString kPath = QStringLiteral("/api/v2/feedback/create");

    explicit FeedbackReportService(HttpRequestFunction request = apiRequestFunction());

    QCoro::Task<HttpResult> submit(FeedbackReportSubmission submission);

private:
    HttpRequestFunction m_request;
};

} // namespace tvr
