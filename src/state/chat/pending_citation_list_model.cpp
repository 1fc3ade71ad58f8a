/*
 * Turns one pending citation into the values a view asks for by role; itemData() picks the field
 * and roleNames() gives the name a QML delegate uses, so a new role needs an entry in both.
 */
#include "state/chat/pending_citation_list_model.h"

#include "state/chat/chat_kinds.h"

namespace tvr {

QVariant PendingCitationListModel::itemData(const PendingCitationItem &item, int role) const
{
    switch (role) {
    case IdRole:
        return item.id;
    case KindRole:
        return int(ChatKinds::citationOf(item.kind));
    // Plain Qt views ask for DisplayRole, so they show the title.
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case SecondaryTextRole:
        return item.secondaryText;
    case SourceKindRole:
        return int(ChatKinds::referenceSourceOf(item.sourceKind));
    case FileTypeRole:
        return item.fileType;
    case SizeRole:
        return item.size;
    default:
        return {};
    }
}

QHash<int, QByteArray> PendingCitationListModel::roleNames() const
{
    return {{IdRole, "id"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {SecondaryTextRole, "secondaryText"},
            {SourceKindRole, "sourceKind"},
            {FileTypeRole, "fileType"},
            {SizeRole, "size"}};
}

} // namespace tvr
