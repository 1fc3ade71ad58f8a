/*
 * Builds the reminder's detail line from whichever parts are present. The overdue flag takes
 * precedence over the remaining time, and a time of zero or less without that flag adds no time
 * part.
 */
#include "views_models/home/urgent_reminder_text.h"

#include <QStringList>

namespace tvr {

QString formatRemainingDuration(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60;
    if (minutes < 1)
        return QStringLiteral("%1 秒").arg(seconds);
    if (hours < 1)
        return QStringLiteral("%1 分钟").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("%1 小时").arg(hours);
    // Takes whole hours back out of the total minutes: 7325 seconds give 2 hours and 122 minutes,
    // and 122 - 120 leaves 2.
    return QStringLiteral("%1 小时 %2 分钟").arg(hours).arg(minutes - 60 * hours);
}

QString buildUrgentReminderDetail(const FeedUrgentReminder &reminder)
{
    QStringList parts;
    if (!reminder.summary.isEmpty())
        parts << reminder.summary;
    if (reminder.isOverdue)
        parts << QStringLiteral("已超出确认时限");
    else if (reminder.remainingSeconds > 0)
        parts << formatRemainingDuration(reminder.remainingSeconds) + QStringLiteral("后升级提醒");
    if (!reminder.recipientText.isEmpty())
        parts << reminder.recipientText;
    if (parts.isEmpty())
        return QStringLiteral("请尽快处理当前紧急提醒");
    return parts.join(QStringLiteral("，"));
}

} // namespace tvr
