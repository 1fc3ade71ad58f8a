#pragma once

#include "common/json.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tvr {

enum class NotificationRecordLevel { Urgent, High, Normal, Success };

// The name the page styles a level by: "urgent", "high", "normal", "success".
QString notificationRecordLevelName(NotificationRecordLevel level);

// One notification sent about the user's company, as the records page lists it.
struct NotificationRecord
{
    QString id;
    QString title;
    QString summary;
    QString module;
    QString source;
    // Local time; the epoch start when the map had no readable date.
    QDateTime timestamp;
    NotificationRecordLevel level = NotificationRecordLevel::Normal;
    QString statusLabel;
    bool isUnread = false;
    QStringList tags;

    // Lenient: texts in their text form, untrimmed; a level it does not know
    // is normal; only the JSON value true is unread.
    static NotificationRecord fromMap(const Json &map);

    NotificationRecord withUnread(bool unread) const
    {
        NotificationRecord copy = *this;
        copy.isUnread = unread;
        return copy;
    }

    bool operator==(const NotificationRecord &) const = default;
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::NotificationRecord)
