/*
 * Answers views with a feed category's key or label; the label also serves Qt::DisplayRole, so
 * item views without custom roles can show it.
 */
#include "views_models/home/feed_category_list_model.h"

namespace tvr {

QVariant FeedCategoryListModel::itemData(const FeedCategory &item, int role) const
{
    switch (role) {
    case KeyRole:
        return item.key;
    case Qt::DisplayRole:
    case LabelRole:
        return item.label;
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedCategoryListModel::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}};
}

} // namespace tvr
