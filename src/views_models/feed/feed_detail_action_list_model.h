#pragma once

#include "domain/models/feed_item_action.h"
#include "common/item_list_model.h"

namespace tvr {

// The buttons of a feed detail's bar, in the order received, runnable or not.
class FeedDetailActionListModel : public ItemListModel<FeedItemAction>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        KindRole,
        PrimaryRole,
        RunnableRole,
        IconRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const FeedItemAction &action, int role) const override;
};

} // namespace tvr
