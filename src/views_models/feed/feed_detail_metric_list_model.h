#pragma once

#include "domain/models/feed_item_metric.h"
#include "common/item_list_model.h"

namespace tvr {

// The visible key metrics of a feed detail, one tile each.
class FeedDetailMetricListModel : public ItemListModel<FeedItemMetric>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        ValueTextRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const FeedItemMetric &metric, int role) const override;
};

} // namespace tvr
