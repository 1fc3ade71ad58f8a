/*
 * Takes a table's rows as a QVariant, brings them into lists of cell texts and serves each row's
 * cells under one role.
 */
#include "views_models/documents/markdown_table_row_model.h"

namespace tvr {

void MarkdownTableRowModel::setRows(const QVariant &rows)
{
    QList<QStringList> next;
    if (rows.metaType() == QMetaType::fromType<QList<QStringList>>()) {
        next = rows.value<QList<QStringList>>();
    } else {
        // Rows written in script: a list of lists of texts.
        const QVariantList list = rows.toList();
        next.reserve(list.size());
        for (const QVariant &row : list)
            next.append(row.toStringList());
    }
    // Setting equal rows again ends here, so the signal goes out only when the content differs.
    if (next == items())
        return;
    assign(std::move(next));
    emit rowsChanged();
}

QHash<int, QByteArray> MarkdownTableRowModel::roleNames() const
{
    return {{CellsRole, "cells"}};
}

QVariant MarkdownTableRowModel::itemData(const QStringList &row, int role) const
{
    return role == CellsRole ? QVariant(row) : QVariant();
}

} // namespace tvr
