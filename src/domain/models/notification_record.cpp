/*
 * Turns a JSON map into a notification record and gives each level its name. The map reader fills
 * the fields through small helpers, none of which reports a failure: absent or unreadable input
 * ends in a default. The names written out are the same strings the reader matches, so a level
 * survives the trip through its name.
 */
#include "domain/models/notification_record.h"



namespace tvr {

namespace {

QString textAt(const Json &map, const char *key)
{
    const auto found = map.find(key);
    return found == map.end() ? QString() : jsonText(*found);
}

// ISO-8601 with or without a zone; one without is local time.
QDateTime timestampAt(const Json &map)
{
    const QString text = textAt(map, "timestamp");
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    // A missing key gives an empty text, which fails both parses and ends here, so the returned
    // time is valid in either case.
    if (!parsed.isValid())
        return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime();
    return parsed.toLocalTime();
}

NotificationRecordLevel levelAt(const Json &map)
{
    const QString level = textAt(map, "level");
    if (level == QLatin1String("urgent"))
        return NotificationRecordLevel::Urgent;
    if (level == QLatin1String("high"))
        return NotificationRecordLevel::High;
    if (level == QLatin1String("success"))
        return NotificationRecordLevel::Success;
    return NotificationRecordLevel::Normal;
}

} // namespace

QString notificationRecordLevelName(NotificationRecordLevel level)
{
    switch (level) {
    case NotificationRecordLevel::Urgent:
        return QStringLiteral("urgent");
    case NotificationRecordLevel::High:
        return QStringLiteral("high");
    case NotificationRecordLevel::Success:
        return QStringLiteral("success");
    case NotificationRecordLevel::Normal:
        // Without a default branch the compiler can warn when a new level has no case here.
        break;
    }
    return QStringLiteral("normal");
}

NotificationRecord NotificationRecord::fromMap(const Json &map)
{
    NotificationRecord record;
    // The early return has to set the time itself, because a default-constructed QDateTime is
    // invalid.
    if (!map.is_object()) {
        record.timestamp = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime();
        return record;
    }
    record.id = textAt(map, "id");
    record.title = textAt(map, "title");
    record.summary = textAt(map, "summary");
    record.module = textAt(map, "module");
    record.source = textAt(map, "source");
    record.timestamp = timestampAt(map);
    record.level = levelAt(map);
    record.statusLabel = textAt(map, "statusLabel");
    const auto unread = map.find("isUnread");
    // The type check comes before get<bool>, which throws on other JSON types.
    record.isUnread = unread != map.end() && unread->is_boolean() && unread->get<bool>();
    const auto tags = map.find("tags");
    if (tags != map.end() && tags->is_array()) {
        for (const Json &tag : *tags)
            record.tags.append(jsonText(tag, true));
    }
    return record;
}

} // namespace tvr
