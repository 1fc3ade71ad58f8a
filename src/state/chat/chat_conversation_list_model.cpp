/*
 * Turns a history entry into role values for views, with its time given both raw and as ready-made
 * text and its mode converted through ChatKinds to an integer.
 */
#include "state/chat/chat_conversation_list_model.h"

#include "state/chat/chat_kinds.h"

namespace tvr {

QString ChatConversationListModel::timeText(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid())
        return {};
    const QDate date = time->date();
    const QTime clock = time->time();
    // Pads to two decimal digits: 7 becomes "07", 12 stays "12".
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(QString::number(date.year()), two(date.month()), two(date.day()), two(clock.hour()), two(clock.minute()));
}

QVariant ChatConversationListModel::itemData(const ChatConversationSummary &item, int role) const
{
    switch (role) {
    case TidRole:
        return item.tid;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case TimeRole:
        // Without a time the view gets an invalid QVariant rather than an invalid date.
        return item.time ? QVariant(*item.time) : QVariant();
    case ModeRole:
        return int(ChatKinds::modeOf(item.mode));
    case TimeTextRole:
        return timeText(item.time);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatConversationListModel::roleNames() const
{
    return {{TidRole, "tid"}, {TitleRole, "title"}, {TimeRole, "time"}, {ModeRole, "mode"}, {TimeTextRole, "timeText"}};
}

} // namespace tvr
