#pragma once

#include "domain/models/chat_attachment.h"
#include "common/item_list_model.h"

namespace tvr {

// Uploaded files waiting to go with the next question.
class ChatAttachmentListModel : public ItemListModel<ChatAttachment>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { FileIdRole = Qt::UserRole + 1, TitleRole, TypeRole, SizeRole, UrlRole };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const ChatAttachment &item, int role) const override;
};

} // namespace tvr
