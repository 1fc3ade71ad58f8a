#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>

namespace tvr {

// The QML face every list model shares: a row count that bindings can follow.
class ListModelBase : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    virtual int count() const = 0;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }

signals:
    void countChanged();
};

// A list of typed items with incremental updates: a next page inserts rows, a
// changed item emits dataChanged, and only a new first page resets the model.
// A subclass declares its roles and reads an item's role in itemData().
template <typename T>
class ItemListModel : public ListModelBase
{
public:
    using ListModelBase::ListModelBase;

    int count() const override { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<T> &items() const { return m_items; }
    const T &at(int row) const { return m_items.at(row); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // No index is a fair question answered with nothing, as Qt's own
        // models do (a view asks for a row past the end so); an index of
        // another model or a row that is gone is a fault checkIndex reports.
        if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
            return {};
        return itemData(m_items.at(index.row()), role);
    }

    // A new first page.
    void resetItems(QList<T> items)
    {
        const bool countChanges = items.size() != m_items.size();
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        if (countChanges)
            emit countChanged();
    }

    // A next page.
    void appendItems(QList<T> items)
    {
        if (items.isEmpty())
            return;
        const int first = count();
        beginInsertRows({}, first, first + int(items.size()) - 1);
        m_items.append(std::move(items));
        endInsertRows();
        emit countChanged();
    }

    // A next page given with the rows before it: `items` begins with the rows
    // there are, and is taken whole rather than its new rows moved one by one
    // (the rest of a long text is thousands of rows).
    void extendTo(QList<T> items)
    {
        Q_ASSERT(items.size() >= m_items.size());
        if (items.size() <= m_items.size())
            return;
        beginInsertRows({}, count(), int(items.size()) - 1);
        m_items = std::move(items);
        endInsertRows();
        emit countChanged();
    }

    void updateItem(int row, T item)
    {
        if (row < 0 || row >= count() || m_items.at(row) == item)
            return;
        const QList<int> roles = changedRoles(m_items.at(row), item);
        m_items[row] = std::move(item);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, roles);
    }

    void removeItem(int row)
    {
        if (row < 0 || row >= count())
            return;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }

    // Takes `items` with the smallest change that gets there: rows that stay
    // are updated in place, rows past the common length are inserted or
    // removed; only a list that is neither reshapes the model.
    void assign(QList<T> items) { replaceFrom(0, std::move(items)); }

    // Rows from `firstRow` on become `items`: equal rows stay untouched, the
    // rest is updated, inserted or removed (a streamed text's open end).
    void replaceFrom(int firstRow, QList<T> items)
    {
        firstRow = std::clamp(firstRow, 0, count());
        const int common = int(std::min<qsizetype>(items.size(), m_items.size() - firstRow));
        for (int i = 0; i < common; ++i)
            updateItem(firstRow + i, items.at(i));
        if (firstRow + items.size() > m_items.size()) {
            const int first = count();
            beginInsertRows({}, first, firstRow + int(items.size()) - 1);
            m_items.append(items.mid(common));
            endInsertRows();
            emit countChanged();
        } else if (firstRow + items.size() < m_items.size()) {
            beginRemoveRows({}, firstRow + int(items.size()), count() - 1);
            m_items.resize(firstRow + items.size());
            endRemoveRows();
            emit countChanged();
        }
    }

protected:
    virtual QVariant itemData(const T &item, int role) const = 0;
    // The roles in which two versions of an item differ; none named is all.
    virtual QList<int> changedRoles(const T &, const T &) const { return {}; }

private:
    QList<T> m_items;
};

} // namespace tvr
