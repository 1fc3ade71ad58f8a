#pragma once

#include <QString>

namespace tvr {

// The one urgent item of the bound company the home screen calls out.
struct FeedUrgentReminder
{
    QString title;
    QString summary;
    qint64 remainingSeconds = 0;
    bool isOverdue = false;
    QString recipientText;

    bool operator==(const FeedUrgentReminder &) const = default;
};

} // namespace tvr
