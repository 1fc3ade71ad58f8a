#include "data/services/feedback_report_service.h"

namespace tvr {

FeedbackReportService::FeedbackReportService(HttpRequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> FeedbackReportService::submit(FeedbackReportSubmission submission)
{
    HttpRequest request;
    request.url = kPath;
    request.params = submission.toJson();
    request.returnWhole = true;
    // A copy: the service may go away while the call waits.
    const HttpRequestFunction send = m_request;
    QCoro::Task<HttpResult> pending = send(std::move(request));
    HttpResult result = co_await std::move(pending);
    co_return result;
}

} // namespace tvr
