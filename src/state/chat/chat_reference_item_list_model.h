/*
 * Declares a list model that adds to the generic ItemListModel only the roles of a reference item.
 */
#pragma once

#include "domain/models/chat_reference_item.h"
#include "common/item_list_model.h"

namespace tvr {

// Staged reference items as the conversation screen lists them.
class ChatReferenceItemListModel : public ItemListModel<ChatReferenceItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Starting above Qt::UserRole keeps these roles apart from Qt's own, such as Qt::DisplayRole.
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, SourceKindRole, SourceLabelRole, TitleRole };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const ChatReferenceItem &item, int role) const override;
};

} // namespace tvr
