/*
 * Builds the JSON for a feedback message, leaving a blank field out instead of sending empty text;
 * two blank fields give an empty object.
 */
#include "domain/models/feedback_report_submission.h"

namespace tvr {

Json FeedbackReportSubmission::toJson() const
{
    Json params = Json::object();
    const QString trimmedContent = content.trimmed();
    if (!trimmedContent.isEmpty())
        params["content"] = toStdString(trimmedContent);
    const QString trimmedContact = contact.trimmed();
    if (!trimmedContact.isEmpty())
        params["contact"] = toStdString(trimmedContact);
    return params;
}

} // namespace tvr
