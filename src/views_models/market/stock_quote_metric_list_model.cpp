/*
 * Serves the label, value and direction of a quote metric to QML by role, and answers other roles
 * with an empty QVariant.
 */
#include "views_models/market/stock_quote_metric_list_model.h"

namespace tvr {

QHash<int, QByteArray> StockQuoteMetricListModel::roleNames() const
{
    return {{LabelRole, "label"}, {ValueRole, "value"}, {DirectionRole, "direction"}};
}

QVariant StockQuoteMetricListModel::itemData(const StockQuoteMetric &metric, int role) const
{
    switch (role) {
    case LabelRole:
        return metric.label;
    case ValueRole:
        return metric.value;
    case DirectionRole:
        return metric.direction;
    default:
        return {};
    }
}

} // namespace tvr
