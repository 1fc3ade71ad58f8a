/*
 * Sends trimmed feedback through the service and turns a refused reply into an exception. submit
 * awaits the HTTP result, lets isSuccess judge its JSON, and on a refusal throws with the text
 * that refusalMessage picks. Both of those helpers are static and depend on nothing but the reply.
 */
#include "data/repositories/feedback_report_repository.h"

#include "data/repositories/feedback_report_exception.h"
#include "data/services/feedback_report_service.h"

#include <cmath>

namespace tvr {

namespace {

bool presentAndNotNull(const Json &reply, const char *key)
{
    const auto found = reply.find(key);
    return found != reply.end() && !found->is_null();
}

bool statusMatches(const Json &status)
{
    if (status.is_string()) {
        const std::string &text = status.get_ref<const std::string &>();
        return text == "1" || text == "200";
    }
    // Numbers are compared as doubles, so 200 and 200.0 both pass, while a JSON true is not a
    // number and fails.
    if (status.is_number()) {
        const double value = status.get<double>();
        return value == 1.0 || value == 200.0;
    }
    return false;
}

} // namespace

FeedbackReportRepository::FeedbackReportRepository(std::shared_ptr<FeedbackReportService> service)
    : m_service(std::move(service))
{
}

bool FeedbackReportRepository::isSuccess(const Json &reply)
{
    if (!reply.is_object())
        return false;
    // The first usable field settles the result, so an empty text in "state" is already a refusal.
    if (presentAndNotNull(reply, "state"))
        return statusMatches(reply.at("state"));
    if (presentAndNotNull(reply, "status"))
        return statusMatches(reply.at("status"));
    if (presentAndNotNull(reply, "code"))
        return statusMatches(reply.at("code"));
    return false;
}

QString FeedbackReportRepository::refusalMessage(const Json &reply)
{
    if (!reply.is_object())
        return kDefaultFailure;
    QString message;
    if (presentAndNotNull(reply, "msg"))
        message = jsonText(reply.at("msg")).trimmed();
    else if (presentAndNotNull(reply, "message"))
        message = jsonText(reply.at("message")).trimmed();
    return message.isEmpty() ? kDefaultFailure : message;
}

QCoro::Task<void> FeedbackReportRepository::submit(QString content, QString contact)
{
    const FeedbackReportSubmission submission{content.trimmed(), contact.trimmed()};
    // The coroutine frame holds its own reference, so the service stays alive during the wait even
    // if this repository is destroyed meanwhile.
    const std::shared_ptr<FeedbackReportService> service = m_service;
    QCoro::Task<HttpResult> pending = service->submit(submission);
    const HttpResult result = co_await std::move(pending);
    const Json &reply = result.value();
    if (!isSuccess(reply))
        throw FeedbackReportException(refusalMessage(reply));
}

} // namespace tvr
