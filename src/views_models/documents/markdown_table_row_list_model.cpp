#include "views_models/documents/markdown_table_row_list_model.h"

#include <QJSValue>

namespace tvr {

QList<QStringList> MarkdownTableRowListModel::rowsFrom(const QVariant &rows)
{
    const QVariant value = rows.metaType() == QMetaType::fromType<QJSValue>() ? rows.value<QJSValue>().toVariant() : rows;
    if (value.metaType() == QMetaType::fromType<MarkdownTableRows>())
        return value.value<MarkdownTableRows>().rows;
    if (value.metaType() == QMetaType::fromType<QList<QStringList>>())
        return value.value<QList<QStringList>>();
    QList<QStringList> result;
    const QVariantList list = value.toList();
    result.reserve(list.size());
    for (const QVariant &row : list)
        result.append(row.toStringList());
    return result;
}

void MarkdownTableRowListModel::setRows(const QVariant &rows)
{
    m_rows = rows;
    QList<QStringList> next = rowsFrom(rows);
    const int columnsBefore = columns();
    const int lastBefore = m_lastRow;
    m_lastRow = int(next.size()) - 1;
    // The row that was last hears it is last no more before the new rows come
    // (its cell hands the table's end to theirs); after rows went, the new
    // last row hears it once they are gone.
    const auto lastChanged = [this](int row) {
        if (row >= 0 && row < count()) {
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed, {IsLastRole});
        }
    };
    if (lastBefore != m_lastRow && lastBefore < next.size())
        lastChanged(lastBefore);
    assign(std::move(next));
    if (lastBefore > m_lastRow)
        lastChanged(m_lastRow);
    emit rowsChanged();
    if (columns() != columnsBefore)
        emit columnsChanged();
}

QHash<int, QByteArray> MarkdownTableRowListModel::roleNames() const
{
    return {{CellsRole, "cells"}, {IsLastRole, "isLast"}};
}

QVariant MarkdownTableRowListModel::data(const QModelIndex &index, int role) const
{
    // No index falls through to the base, which answers it with nothing.
    if (role == IsLastRole && index.isValid() && checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return index.row() == m_lastRow;
    return ItemListModel::data(index, role);
}

QVariant MarkdownTableRowListModel::itemData(const QStringList &cells, int role) const
{
    return role == CellsRole ? QVariant(cells) : QVariant();
}

} // namespace tvr
