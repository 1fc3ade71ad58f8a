#pragma once

#include "domain/models/feed_urgent_reminder.h"

#include <QString>

namespace tvr {

// The alert card's second line: summary, time part and recipients joined by
// "，", or a plain call to act when the reminder has none of them.
QString buildUrgentReminderDetail(const FeedUrgentReminder &reminder);
// A positive number of seconds as "59 秒", "1 分钟", "1 小时" or "1 小时 1 分钟" (rounded down).
QString formatRemainingDuration(qint64 seconds);

} // namespace tvr
