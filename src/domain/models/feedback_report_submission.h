#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// What the feedback page sends: the free text and how to reach the sender.
struct FeedbackReportSubmission
{
    QString content;
    QString contact;

    // "content" then "contact", each trimmed and only when not blank.
    Json toJson() const;
};

} // namespace tvr
