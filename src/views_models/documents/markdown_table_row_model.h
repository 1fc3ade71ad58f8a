#pragma once

#include "common/item_list_model.h"

#include <QStringList>
#include <QVariant>

namespace tvr {

// The rows of a Markdown table, one list of cell texts (rich text) each, the
// header first. A table that streams in changes at its end: the rows before
// keep their items, only a changed or new row is touched.
class MarkdownTableRowModel : public ItemListModel<QStringList>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The rows as a Markdown block's "tableRows" role gives them.
    Q_PROPERTY(QVariant rows READ rows WRITE setRows NOTIFY rowsChanged)
    // Cells in the header row.
    Q_PROPERTY(int columns READ columns NOTIFY rowsChanged)

public:
    enum Role { CellsRole = Qt::UserRole + 1 };

    using ItemListModel::ItemListModel;

    QVariant rows() const { return QVariant::fromValue(items()); }
    void setRows(const QVariant &rows);
    int columns() const { return isEmpty() ? 0 : int(at(0).size()); }

    QHash<int, QByteArray> roleNames() const override;

signals:
    void rowsChanged();

protected:
    QVariant itemData(const QStringList &row, int role) const override;
};

} // namespace tvr
