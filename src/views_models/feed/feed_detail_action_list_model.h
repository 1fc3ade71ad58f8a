#pragma once

#include "domain/models/feed_item_action.h"
#include "common/item_list_model.h"

#include <functional>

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
        BusyRole, // the button's action is still being carried out
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

    // Which buttons are busy; busyChanged() tells the views to read it again.
    void setBusyTest(std::function<bool(const FeedItemAction &)> isBusy) { m_isBusy = std::move(isBusy); }
    void busyChanged();
    bool isBusy(const FeedItemAction &action) const { return m_isBusy && m_isBusy(action); }

protected:
    QVariant itemData(const FeedItemAction &action, int role) const override;

private:
    std::function<bool(const FeedItemAction &)> m_isBusy;
};

} // namespace tvr
