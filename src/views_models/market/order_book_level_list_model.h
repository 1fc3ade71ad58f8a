#pragma once

#include "domain/models/order_book_level.h"
#include "common/item_list_model.h"

namespace tvr {

// One side of the order book as drawn: label, price, volume in lots ("--"
// for an empty value) and the direction against the previous close.
class OrderBookLevelListModel : public ItemListModel<OrderBookLevel>
{
    Q_OBJECT

public:
    enum Role { LabelRole = Qt::UserRole + 1, PriceRole, VolumeRole, DirectionRole };

    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const OrderBookLevel &level, int role) const override;
};

} // namespace tvr
