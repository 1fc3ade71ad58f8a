#pragma once

#include <QString>

namespace tvr {

// A created report-generation task.
struct ReportTaskCreationResult
{
    // Never empty: the id to poll.
    QString taskId;
    // Shown to the user after creation.
    QString message;

    bool operator==(const ReportTaskCreationResult &) const = default;
};

enum class ReportTaskPollState {
    pending, // not finished yet; ask again later
    completed, // the report exists
    terminalFailure, // stop asking
};

// One answer to "is the report ready?".
struct ReportTaskPollResult
{
    ReportTaskPollState state = ReportTaskPollState::pending;
    // The finished report's title (completed only; may be empty).
    QString title;
    QString message;

    bool operator==(const ReportTaskPollResult &) const = default;
};

} // namespace tvr
