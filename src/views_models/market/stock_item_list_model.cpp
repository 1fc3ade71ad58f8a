#include "views_models/market/stock_item_list_model.h"

namespace tvr {

int StockItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant StockItemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StockSearchItem &item = m_items.at(index.row());
    switch (role) {
    case StockCodeRole:
        return item.stockCode;
    case StockNameRole:
        return item.stockName;
    case DisplayNameRole:
        return item.displayName();
    case Qt::DisplayRole:
    case DisplayNameWithCodeRole:
        return item.displayNameWithCode();
    default:
        return {};
    }
}

QHash<int, QByteArray> StockItemListModel::roleNames() const
{
    return {{StockCodeRole, "stockCode"},
            {StockNameRole, "stockName"},
            {DisplayNameRole, "displayName"},
            {DisplayNameWithCodeRole, "displayNameWithCode"}};
}

void StockItemListModel::setItems(const QList<StockSearchItem> &items)
{
    if (items == m_items)
        return;
    const bool countChanges = items.size() != m_items.size();
    beginResetModel();
    m_items = items;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace tvr
