/*
 * Declares the list model that exposes quote metrics to QML; the base template supplies the item,
 * and this class adds the roles and their lookup.
 */
#pragma once

#include "common/item_list_model.h"
#include "views_models/market/stock_quote_format.h"

namespace tvr {

// A quote grid's metrics in order.
class StockQuoteMetricListModel : public ItemListModel<StockQuoteMetric>
{
    Q_OBJECT

public:
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole, DirectionRole };

    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const StockQuoteMetric &metric, int role) const override;
};

} // namespace tvr
