/*
 * Supplies category tabs to a view, choosing between a reset and row-by-row updates by comparing
 * the old and new key lists, and finds rows by a linear scan.
 */
#include "filter_category_list_model.h"

namespace tvr {

QHash<int, QByteArray> FilterCategoryListModel::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}, {RequestKeyRole, "requestKey"}};
}

QVariant FilterCategoryListModel::itemData(const FilterCategory &item, int role) const
{
    switch (role) {
    case KeyRole:
        return item.key;
    case LabelRole:
        return item.label;
    case RequestKeyRole:
        // A category without a request key is requested by its own key: key "a" with an empty
        // request key yields "a".
        return item.requestKey.isEmpty() ? item.key : item.requestKey;
    default:
        return {};
    }
}

bool FilterCategoryListModel::setCategories(const QList<FilterCategory> &categories)
{
    if (categories == items())
        return false;
    QStringList newKeys;
    newKeys.reserve(categories.size());
    for (const FilterCategory &category : categories)
        newKeys << category.key;
    // Order counts, so [a, b] to [b, a] resets. Equal key lists also have equal length, which lets
    // the loop below update row for row.
    if (newKeys != keys()) {
        resetItems(categories);
        return true;
    }
    for (int row = 0; row < categories.size(); ++row)
        updateItem(row, categories.at(row));
    return true;
}

QStringList FilterCategoryListModel::keys() const
{
    QStringList keys;
    keys.reserve(count());
    for (const FilterCategory &category : items())
        keys << category.key;
    return keys;
}

int FilterCategoryListModel::indexOf(const QString &key) const
{
    // With duplicate keys the first row wins.
    for (int row = 0; row < count(); ++row) {
        if (at(row).key == key)
            return row;
    }
    return -1;
}

QString FilterCategoryListModel::keyAt(int row) const
{
    return row >= 0 && row < count() ? at(row).key : QString();
}

} // namespace tvr
