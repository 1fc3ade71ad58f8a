#pragma once

#include "common/item_list_model.h"

#include <QStringList>
#include <QVariant>

namespace tvr {

// A table block's rows (cell texts, the header first) as one value. Scripts
// only hand it on to a table's row model: a list of lists would be copied
// into script arrays, every row, whenever the block changed, and back again
// for the row model, which a table streaming in paid on each piece.
struct MarkdownTableRows
{
    Q_GADGET

public:
    QList<QStringList> rows;

    friend bool operator==(const MarkdownTableRows &, const MarkdownTableRows &) = default;
};

// A Markdown table's rows (cell texts, the header first), one row each, for
// a table that builds a row's cells only when that row is new or changed: a
// table that streams in row by row then builds one row per new row, not the
// whole table again. Rows that stay equal keep their items.
class MarkdownTableRowListModel : public ItemListModel<QStringList>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // A block's table rows: MarkdownTableRows, or a list of lists of cell texts.
    Q_PROPERTY(QVariant rows READ rows WRITE setRows NOTIFY rowsChanged)
    // The header's cell count (at least 1).
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)

public:
    enum Role {
        CellsRole = Qt::UserRole + 1,
        IsLastRole,
    };

    using ItemListModel::ItemListModel;

    QVariant rows() const { return m_rows; }
    void setRows(const QVariant &rows);
    int columns() const { return isEmpty() ? 1 : std::max<int>(1, int(at(0).size())); }

    // The rows a block's table value holds, whichever form it came in.
    static QList<QStringList> rowsFrom(const QVariant &rows);

    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void rowsChanged();
    void columnsChanged();

protected:
    QVariant itemData(const QStringList &cells, int role) const override;

private:
    QVariant m_rows;
    int m_lastRow = -1;
};

} // namespace tvr
