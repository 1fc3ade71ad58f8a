#pragma once

#include "common/latest_request.h"
#include "views_models/charts/chart_legend_list_model.h"
#include "views_models/charts/super_chart_card_value.h"
#include "views_models/charts/super_chart_painter.h"

#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tvr {

// The painted chart of one card: pie, line and column, horizontal bars,
// radar or heat map, with a tap tooltip; in the full-screen view also a
// dashed crosshair and zoom and pan along the category axis (pinch, Ctrl +
// wheel, drag). Nothing animates. The prepared options come from the
// per-card cache; the cartesian geometry is kept until the size, data or
// visible window change. Once a tooltip shows, the chart is kept as an image
// too, so a tap or hover move repaints only what lies over it.
class SuperChartCanvasItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvr::SuperChartCardValue card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY cardChanged)
    Q_PROPERTY(bool hasPlaceholder READ hasPlaceholder NOTIFY cardChanged)
    Q_PROPERTY(QString placeholderIcon READ placeholderIcon NOTIFY cardChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY cardChanged)
    Q_PROPERTY(bool placeholderEmptyStyle READ placeholderEmptyStyle NOTIFY cardChanged)
    Q_PROPERTY(tvr::ChartLegendListModel *legend READ legend CONSTANT)
    Q_PROPERTY(int legendCount READ legendCount NOTIFY cardChanged)
    Q_PROPERTY(bool tooltipVisible READ tooltipVisible NOTIFY viewChanged)
    Q_PROPERTY(double visibleCategories READ visibleCategories NOTIFY viewChanged)
    Q_PROPERTY(double firstCategory READ firstCategory NOTIFY viewChanged)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)
    // Paints that drew the chart itself; the others drew the kept image of it under the overlay.
    Q_PROPERTY(int chartPaintCount READ chartPaintCount NOTIFY painted)
    // True while a large option map is prepared on a worker.
    Q_PROPERTY(bool preparing READ preparing NOTIFY cardChanged)

public:
    explicit SuperChartCanvasItem(QQuickItem *parent = nullptr);

    SuperChartCardValue card() const { return m_card; }
    void setCard(const SuperChartCardValue &card);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString kind() const;
    bool hasPlaceholder() const { return m_placeholder.has_value(); }
    QString placeholderIcon() const { return m_placeholder ? m_placeholder->icon : QString(); }
    QString placeholderText() const { return m_placeholder ? m_placeholder->message : QString(); }
    bool placeholderEmptyStyle() const { return m_placeholder && m_placeholder->emptyStyle; }
    ChartLegendListModel *legend() { return &m_legend; }
    int legendCount() const { return m_legend.count(); }
    bool tooltipVisible() const;
    double visibleCategories() const;
    double firstCategory() const { return m_window.start; }
    int paintCount() const { return m_paintCount; }
    int chartPaintCount() const { return m_chartPaintCount; }
    bool preparing() const { return m_preparing; }
    // Maps costing more than this to prepare (PreparedChartOptionsCache::preparationCost)
    // are prepared off the UI thread.
    static constexpr qsizetype kWorkerThreshold = 2000;
    // Where those preparations run; null: the global pool. Tests hold them on
    // a pool of their own (the raster paint engine needs the global one).
    static void setPreparationPool(QThreadPool *pool) { s_preparationPool = pool; }

    // A tap there (tests, previews, keyboard use).
    Q_INVOKABLE void clearTooltip();
    Q_INVOKABLE void beginPinch();
    Q_INVOKABLE void updatePinch(qreal scale, QPointF focal);
    // Zoom by a factor around a point (Ctrl + wheel, pinch).
    Q_INVOKABLE void zoomBy(qreal factor, QPointF focal);
    Q_INVOKABLE void panBy(qreal pixels);

    void paint(QPainter *painter) override;

    const PreparedChartOptions *prepared() const { return m_prepared.get(); }

signals:
    void cardChanged();
    void expandedChanged();
    void viewChanged();
    void painted();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuildVisuals();
    void pointAt(QPointF position, bool hover);
    const CartesianGeometry &geometry();
    SuperChartPainter::Inputs inputs() const;
    double categoryCount() const;
    bool zoomable() const;

    SuperChartCardValue m_card;
    bool m_expanded = false;
    std::shared_ptr<const PreparedChartOptions> m_prepared;
    PreparedChartVisuals m_visuals;
    bool m_visualsDark = false;
    std::optional<SuperChartPlaceholder> m_placeholder;
    ChartLegendListModel m_legend;

    CategoryWindow m_window;
    std::optional<CartesianGeometry> m_geometry;
    std::optional<int> m_activeCategory;
    std::optional<int> m_activeSlice;
    std::optional<HeatMapChartCell> m_activeCell;
    std::optional<QPointF> m_pointer;
    std::optional<QPointF> m_pressPosition;
    double m_pinchStartCount = -1;
    bool m_dragged = false;
    int m_paintCount = 0;
    int m_chartPaintCount = 0;
    // The chart without its overlay, at the device scale and window it was drawn for.
    QImage m_chartImage;
    CategoryWindow m_chartImageWindow;
    bool m_preparing = false;
    static inline QThreadPool *s_preparationPool = nullptr;
    // A worker's preparation applies only while its card is still the shown one.
    LatestRequest m_cardPreparation{this};
};

} // namespace tvr
