/*
 * Maps the stock search item handed in to the named roles that QML delegates read; the role
 * numbers in itemData and the names in roleNames must stay in step.
 */
#include "views_models/market/stock_item_list_model.h"

namespace tvr {

QVariant StockItemListModel::itemData(const StockSearchItem &item, int role) const
{
    switch (role) {
    case StockCodeRole:
        return item.stockCode;
    case StockNameRole:
        return item.stockName;
    case DisplayNameRole:
        return item.displayName();
    // Views asking for the plain Qt::DisplayRole get the same text as the name-with-code role.
    case Qt::DisplayRole:
    case DisplayNameWithCodeRole:
        return item.displayNameWithCode();
    case CleanNameRole:
        return item.cleanName();
    default:
        return {};
    }
}

QHash<int, QByteArray> StockItemListModel::roleNames() const
{
    return {{StockCodeRole, "stockCode"},
            {StockNameRole, "stockName"},
            {DisplayNameRole, "displayName"},
            {DisplayNameWithCodeRole, "displayNameWithCode"},
            {CleanNameRole, "cleanName"}};
}

} // namespace tvr
