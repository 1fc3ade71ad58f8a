/*
 * Serves each metric's key, label and value text by role; the text comes from
 * FeedDetailPresentation, so a metric without any value reads "--".
 */
#include "views_models/feed/feed_detail_metric_list_model.h"

#include "views_models/feed/feed_detail_presentation.h"

namespace tvr {

QHash<int, QByteArray> FeedDetailMetricListModel::roleNames() const
{
    return {{KeyRole, "metricKey"}, {LabelRole, "label"}, {ValueTextRole, "valueText"}};
}

QVariant FeedDetailMetricListModel::itemData(const FeedItemMetric &metric, int role) const
{
    switch (role) {
    case KeyRole:
        return metric.key;
    case LabelRole:
        return metric.label;
    case ValueTextRole:
        return FeedDetailPresentation::metricValueText(metric);
    // Other roles yield an invalid QVariant.
    default:
        return {};
    }
}

} // namespace tvr
