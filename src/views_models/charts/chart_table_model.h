/*
 * Declares a read-only table model over one chart card for QML, with paging that takes effect only
 * when expanded. A view sets the card and the flag, steps through the two invokable page methods,
 * and reads the page, its label and the pager flags, which share one notify signal. The stored
 * page is read only through page(), which clamps it to the pages that exist at that moment.
 */
#pragma once

#include "views_models/charts/super_chart_card_value.h"

#include <QAbstractTableModel>

namespace tvr {

// The rows of a chart card's table on show: every row in the tile, pages of
// 50 in the full-screen view. A new card or a change of view starts on page 1.
class ChartTableModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(tvr::SuperChartCardValue card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY cardChanged)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY pageChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY pageChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY pageChanged)
    Q_PROPERTY(bool showsPager READ showsPager NOTIFY pageChanged)
    Q_PROPERTY(int columns READ columns NOTIFY cardChanged)

public:
    static constexpr int kPageSize = 50;

    explicit ChartTableModel(QObject *parent = nullptr);

    SuperChartCardValue card() const { return m_card; }
    void setCard(const SuperChartCardValue &card);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    int page() const;
    int pageCount() const;
    QString pageLabel() const;
    bool canGoPrevious() const { return page() > 0; }
    bool canGoNext() const { return page() < pageCount() - 1; }
    bool showsPager() const { return m_expanded && pageCount() > 1; }
    // Gives QML bindings the column count as a property with a notify signal.
    int columns() const { return columnCount(); }

    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE QString headerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void cardChanged();
    void pageChanged();

private:
    // Private, so QML can move only one page at a time.
    void setPage(int page);
    // Index in the card's data of the first row shown: page index 1 starts at 50, and the unpaged
    // view at 0.
    int firstRow() const { return m_expanded ? page() * kPageSize : 0; }

    SuperChartCardValue m_card;
    bool m_expanded = false;
    // Counted from 0, while pageLabel shows it from 1.
    int m_page = 0;
};

} // namespace tvr
