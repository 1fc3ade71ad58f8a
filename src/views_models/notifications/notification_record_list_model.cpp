/*
 * Maps each notification record to the roles that QML cards bind to, with itemData answering one
 * role of one record per call. Most values are passed through; the level goes through levelFor,
 * and the time text is formatted against the day that m_clock gives at the moment of the read.
 */
#include "views_models/notifications/notification_record_list_model.h"

#include "views_models/notifications/notification_records_view_model.h"

namespace tvr {

NotificationRecordListModel::NotificationRecordListModel(QObject *parent)
    : ItemListModel<NotificationRecord>(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

void NotificationRecordListModel::setClock(Clock clock)
{
    // Calling an empty std::function throws, so an empty clock is replaced by the system time and
    // itemData can call m_clock unchecked.
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

NotificationRecordListModel::Level NotificationRecordListModel::levelFor(NotificationRecordLevel level)
{
    switch (level) {
    case NotificationRecordLevel::Urgent:
        return UrgentLevel;
    case NotificationRecordLevel::High:
        return HighLevel;
    case NotificationRecordLevel::Success:
        return SuccessLevel;
    case NotificationRecordLevel::Normal:
        // Normal shares the return below with any value outside the enum.
        break;
    }
    return NormalLevel;
}

QHash<int, QByteArray> NotificationRecordListModel::roleNames() const
{
    return {
        {RecordIdRole, "recordId"},     {TitleRole, "title"},
        {SummaryRole, "summary"},       {ModuleRole, "module"},
        {SourceRole, "source"},         {TimeTextRole, "timeText"},
        {LevelRole, "level"},           {StatusLabelRole, "statusLabel"},
        {IsUnreadRole, "isUnread"},     {TagsRole, "tags"},
    };
}

QVariant NotificationRecordListModel::itemData(const NotificationRecord &record, int role) const
{
    switch (role) {
    case RecordIdRole:
        return record.id;
    case TitleRole:
        return record.title;
    case SummaryRole:
        return record.summary;
    case ModuleRole:
        return record.module;
    case SourceRole:
        return record.source;
    case TimeTextRole:
        // The day is taken anew on each read, so "今天 09:30" becomes "昨天 09:30" when the row is
        // read again after midnight.
        return NotificationRecordsViewModel::formatTimestamp(record.timestamp, m_clock().date());
    case LevelRole:
        return int(levelFor(record.level));
    case StatusLabelRole:
        return record.statusLabel;
    case IsUnreadRole:
        return record.isUnread;
    case TagsRole:
        return record.tags;
    default:
        return {};
    }
}

} // namespace tvr
