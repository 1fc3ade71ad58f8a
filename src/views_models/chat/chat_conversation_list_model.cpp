/*
 * Maps a conversation summary to model roles and gives those roles the names QML delegates use.
 */
#include "views_models/chat/chat_conversation_list_model.h"

namespace tvr {

QVariant ChatConversationListModel::itemData(const ChatConversationSummary &item, int role) const
{
    switch (role) {
    case TidRole:
        return item.tid;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case TimeRole:
        // A missing time becomes an invalid QVariant, which QML sees as undefined, so delegates
        // must allow for it.
        return item.time ? QVariant(*item.time) : QVariant();
    case ModeRole:
        return chatModeName(item.mode);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatConversationListModel::roleNames() const
{
    return {{TidRole, "tid"}, {TitleRole, "title"}, {TimeRole, "time"}, {ModeRole, "mode"}};
}

} // namespace tvr
