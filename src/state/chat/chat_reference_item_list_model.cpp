/*
 * Gives a delegate its view of one reference item: itemData() picks the value for a role, and
 * roleNames() sets the name QML reads it by.
 */
#include "state/chat/chat_reference_item_list_model.h"

namespace tvr {

QVariant ChatReferenceItemListModel::itemData(const ChatReferenceItem &item, int role) const
{
    switch (role) {
    case IdRole:
        return item.id;
    case Qt::DisplayRole:
    case LabelRole:
        return item.label;
    case SourceKindRole:
        // Sent as a name, not an enum value, matching what ChatMessageListModel gives for sent
        // references.
        return chatReferenceSourceKindName(item.sourceKind);
    case SourceLabelRole:
        return item.sourceLabel;
    case TitleRole:
        return item.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatReferenceItemListModel::roleNames() const
{
    return {{IdRole, "id"},
            {LabelRole, "label"},
            {SourceKindRole, "sourceKind"},
            {SourceLabelRole, "sourceLabel"},
            {TitleRole, "title"}};
}

} // namespace tvr
