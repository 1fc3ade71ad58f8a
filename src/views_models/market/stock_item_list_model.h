#pragma once

#include "domain/models/stock_search_item.h"

#include <QAbstractListModel>
#include <QList>

namespace tvr {

// A list of companies for QML (search results, search history).
class StockItemListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        StockCodeRole = Qt::UserRole + 1,
        StockNameRole,
        DisplayNameRole,
        DisplayNameWithCodeRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<StockSearchItem> &items() const { return m_items; }
    void setItems(const QList<StockSearchItem> &items);
    bool isEmpty() const { return m_items.isEmpty(); }

Q_SIGNALS:
    void countChanged();

private:
    QList<StockSearchItem> m_items;
};

} // namespace tvr
