/*
 * Turns a chart card's JSON rows into a Qt table, whole or in pages of kPageSize. What is visible
 * derives from the card, the expanded flag and the stored page. Each setter returns early when
 * nothing changes, and otherwise resets the model around its write and emits its signals
 * afterwards. Cell lookups go through firstRow, which shifts a view row to a row of the card's
 * data.
 */
#include "views_models/charts/chart_table_model.h"

#include <algorithm>

namespace tvr {

ChartTableModel::ChartTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ChartTableModel::setCard(const SuperChartCardValue &card)
{
    // Cards compare by pointer, so an equal card built separately still resets the table and its
    // page.
    if (m_card == card)
        return;
    beginResetModel();
    m_card = card;
    m_page = 0;
    endResetModel();
    emit cardChanged();
    // The page count hangs on the new rows too, so this is emitted even if the page was 0 already.
    emit pageChanged();
}

void ChartTableModel::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    beginResetModel();
    m_expanded = expanded;
    m_page = 0;
    endResetModel();
    emit cardChanged();
    emit pageChanged();
}

int ChartTableModel::pageCount() const
{
    if (!m_expanded || !m_card.card)
        return 1;
    const qsizetype rows = m_card.card->tableData.size();
    // Rounds up: 50 rows give 99 / 50 = 1 page, 51 give 100 / 50 = 2. An empty table still has
    // one.
    return std::max(1, int((rows + kPageSize - 1) / kPageSize));
}

int ChartTableModel::page() const
{
    return std::min(m_page, pageCount() - 1);
}

QString ChartTableModel::pageLabel() const
{
    return QStringLiteral("%1 / %2").arg(page() + 1).arg(pageCount());
}

void ChartTableModel::setPage(int page)
{
    // Clamping here lets previousPage and nextPage step blindly: at either end the result equals
    // the current page and no reset follows.
    const int next = std::clamp(page, 0, pageCount() - 1);
    if (next == this->page())
        return;
    beginResetModel();
    m_page = next;
    endResetModel();
    emit pageChanged();
}

void ChartTableModel::previousPage()
{
    setPage(page() - 1);
}

void ChartTableModel::nextPage()
{
    setPage(page() + 1);
}

QString ChartTableModel::headerText(int column) const
{
    if (!m_card.card || column < 0 || column >= m_card.card->tableColumns.size())
        return {};
    return m_card.card->tableColumns.at(column).label;
}

int ChartTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_card.card || m_card.card->tableColumns.isEmpty())
        return 0;
    const int rows = int(m_card.card->tableData.size());
    if (!m_expanded)
        return rows;
    // The last page may be short: 120 rows at page index 2 give 120 - 100 = 20.
    return std::clamp(rows - firstRow(), 0, kPageSize);
}

int ChartTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_card.card)
        return 0;
    return int(m_card.card->tableColumns.size());
}

QVariant ChartTableModel::data(const QModelIndex &index, int role) const
{
    // No index is answered with nothing, as by Qt's own models; another
    // model's index or a cell that is gone is a fault checkIndex reports.
    if (role != Qt::DisplayRole || !index.isValid() || !checkIndex(index))
        return {};
    // checkIndex has held the index to rowCount and columnCount, both 0 without a card, so the
    // card and the row exist here.
    const Json &row = m_card.card->tableData.at(firstRow() + index.row());
    const std::string key = toStdString(m_card.card->tableColumns.at(index.column()).prop);
    const auto it = row.is_object() ? row.find(key) : row.end();
    if (!row.is_object() || it == row.end())
        return QString();
    return jsonText(*it, true);
}

QVariant ChartTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return headerText(section);
    // Row headers count on across pages: the first row at page index 1 reads 51.
    return firstRow() + section + 1;
}

QHash<int, QByteArray> ChartTableModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

} // namespace tvr
