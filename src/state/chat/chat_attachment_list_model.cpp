/*
 * Exposes the fields of an uploaded file to views by role; the title also answers the display
 * role.
 */
#include "state/chat/chat_attachment_list_model.h"

namespace tvr {

QVariant ChatAttachmentListModel::itemData(const ChatAttachment &item, int role) const
{
    switch (role) {
    case FileIdRole:
        return item.fileId;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case TypeRole:
        return item.type;
    case SizeRole:
        return item.size;
    case UrlRole:
        return item.url;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatAttachmentListModel::roleNames() const
{
    // A new role needs a name here as well as a case in itemData.
    return {{FileIdRole, "fileId"}, {TitleRole, "title"}, {TypeRole, "type"}, {SizeRole, "size"}, {UrlRole, "url"}};
}

} // namespace tvr
