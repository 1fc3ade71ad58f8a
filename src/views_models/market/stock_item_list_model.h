#pragma once

#include "domain/models/stock_search_item.h"
#include "common/item_list_model.h"

namespace tvr {

// A list of companies for QML (search results, search history).
class StockItemListModel : public ItemListModel<StockSearchItem>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        StockCodeRole = Qt::UserRole + 1,
        StockNameRole,
        DisplayNameRole,
        DisplayNameWithCodeRole,
        CleanNameRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const StockSearchItem &item, int role) const override;
};

} // namespace tvr
