/*
 * Draws a chart card and answers hover, taps, drags, Ctrl + wheel and pinches on it. setCard takes
 * the prepared options from a cache, makes them at once or has a worker make them; rebuildVisuals
 * then derives colours, legend and placeholder, and paint draws the result. Pointing sets an
 * active category, slice or cell, while zoomBy and panBy change the window of visible categories.
 * While a tooltip shows, the chart below it is kept as an image, so a change to the chart's look
 * must drop that image or be noticed by the comparison in paint.
 */
#include "widgets/super_chart_canvas_item.h"

#include "design/tvr_design_qml.h"
#include "views_models/charts/heat_map_chart_painter.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {
// Shared empty options for a canvas that has no card or is still waiting for one, so that
// m_prepared can be read without a null check.
const std::shared_ptr<const PreparedChartOptions> &emptyPrepared()
{
    static const auto prepared = std::make_shared<const PreparedChartOptions>();
    return prepared;
}
} // namespace

SuperChartCanvasItem::SuperChartCanvasItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_prepared(emptyPrepared())
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setAntialiasing(true);
    connect(&DesignState::instance(), &DesignState::changed, this, [this] {
        rebuildVisuals();
        update();
    });
    rebuildVisuals();
}

void SuperChartCanvasItem::setCard(const SuperChartCardValue &card)
{
    // An equal card keeps the zoom and the tooltip; a different one resets both below.
    if (m_card == card)
        return;
    m_card = card;
    // Started for every new card, even one that needs no worker, because the worker of an earlier
    // card may still finish and its handler tests its own ticket.
    const LatestRequest::Ticket preparation = m_cardPreparation.start();
    m_preparing = false;
    if (!card.card) {
        m_prepared = emptyPrepared();
    } else if (auto cached = PreparedChartOptionsCache::cached(card.card)) {
        m_prepared = cached;
    } else if (PreparedChartOptionsCache::preparationCost(card.card->chartOptions) > kWorkerThreshold) {
        // Making tens of thousands of points would stall a frame (series without data
        // still get one per category): a worker reads the shared, immutable card while
        // the canvas shows nothing yet.
        m_prepared = emptyPrepared();
        m_preparing = true;
        auto *watcher = new QFutureWatcher<std::shared_ptr<const PreparedChartOptions>>(this);
        // The captured owner names the card the worker read; m_card may be another one by the time
        // this runs.
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, preparation, owner = card.card] {
            watcher->deleteLater();
            const auto prepared = watcher->result();
            // Stored before the ticket is tested: the result is right for its own card even when
            // the canvas has moved on, and it can serve when that card is shown again.
            PreparedChartOptionsCache::store(owner, prepared);
            if (!preparation)
                return;
            m_prepared = prepared;
            m_preparing = false;
            m_geometry.reset();
            rebuildVisuals();
            emit cardChanged();
            update();
        });
        QThreadPool *pool = s_preparationPool ? s_preparationPool : QThreadPool::globalInstance();
        watcher->setFuture(QtConcurrent::run(pool, [owner = card.card] {
            return std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(owner->chartOptions));
        }));
    } else {
        m_prepared = PreparedChartOptionsCache::forCard(card.card);
    }
    // The window and the active items refer to the old card's categories, slices and cells and
    // mean nothing for the new one.
    m_window = {};
    m_geometry.reset();
    m_activeCategory.reset();
    m_activeSlice.reset();
    m_activeCell.reset();
    m_pointer.reset();
    // While a worker runs this builds visuals from the empty options; the finished handler builds
    // them again from the real ones.
    rebuildVisuals();
    emit cardChanged();
    emit viewChanged();
    update();
}

void SuperChartCanvasItem::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_window = {};
    m_geometry.reset();
    // The image comparison in paint does not look at the expanded state, so the image has to be
    // dropped here.
    m_chartImage = QImage();
    emit expandedChanged();
    emit viewChanged();
    update();
}

QString SuperChartCanvasItem::kind() const
{
    switch (superChartKind(*m_prepared)) {
    case SuperChartKind::pie:
        return QStringLiteral("pie");
    case SuperChartKind::cartesian:
        return m_prepared->isHorizontalBar ? QStringLiteral("horizontalBar") : QStringLiteral("cartesian");
    case SuperChartKind::heatMap:
        return QStringLiteral("heatMap");
    case SuperChartKind::radar:
        return QStringLiteral("radar");
    case SuperChartKind::unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}

void SuperChartCanvasItem::rebuildVisuals()
{
    const TvrPalette &palette = DesignState::instance().palette();
    m_visualsDark = palette.isDark;
    m_visuals = PreparedChartVisuals::from(*m_prepared, palette);
    m_chartImage = QImage();
    // While a worker runs, the empty options say nothing about the card, so no placeholder is
    // shown. The call reads m_visuals and therefore has to follow their rebuild.
    m_placeholder = m_preparing ? std::nullopt : superChartPlaceholder(*m_prepared, m_visuals);
    // Resetting only on a real difference spares the legend's views a rebuild, for instance when
    // the same visuals come out again.
    if (m_legend.items() != m_visuals.legendItems)
        m_legend.resetItems(m_visuals.legendItems);
}

bool SuperChartCanvasItem::tooltipVisible() const
{
    return m_activeCategory.has_value() || m_activeSlice.has_value() || m_activeCell.has_value();
}

double SuperChartCanvasItem::categoryCount() const
{
    return double(m_prepared->categories.size());
}

double SuperChartCanvasItem::visibleCategories() const
{
    // zoomBy stores -1 once all categories fit; a count that is not above zero reads as all of
    // them.
    return m_window.count > 0 ? m_window.count : categoryCount();
}

bool SuperChartCanvasItem::zoomable() const
{
    // Zooming in stops at two categories, so a chart with two or fewer has nothing to zoom.
    return m_expanded && superChartKind(*m_prepared) == SuperChartKind::cartesian && categoryCount() > 2;
}

SuperChartPainter::Inputs SuperChartCanvasItem::inputs() const
{
    SuperChartPainter::Inputs in;
    in.prepared = m_prepared;
    in.visuals = m_visuals;
    in.palette = DesignState::instance().palette();
    in.expanded = m_expanded;
    in.window = m_window;
    in.activeCategory = m_activeCategory;
    in.activeSlice = m_activeSlice;
    in.activeCell = m_activeCell;
    in.pointer = m_pointer;
    return in;
}

// For cartesian charts only, which the callers check first. A new size or window is noticed here,
// but new options are not: whoever replaces m_prepared must reset m_geometry.
const CartesianGeometry &SuperChartCanvasItem::geometry()
{
    const QSizeF area = size();
    if (!m_geometry || m_geometry->size != area || m_geometry->window.start != m_window.start
        || m_geometry->window.count != m_window.count)
        m_geometry = SuperChartPainter::cartesianGeometry(*m_prepared, area, m_window);
    return *m_geometry;
}

void SuperChartCanvasItem::paint(QPainter *painter)
{
    ++m_paintCount;
    // The visuals may still carry the colours of the other theme when a paint comes first.
    if (m_visualsDark != DesignState::instance().palette().isDark)
        rebuildVisuals();
    const CartesianGeometry *cached = superChartKind(*m_prepared) == SuperChartKind::cartesian ? &geometry() : nullptr;
    const SuperChartPainter::Inputs in = inputs();
    const QSizeF area = size();
    // Device pixels per item pixel (the screen's ratio, the painted item's scale).
    const QTransform device = painter->deviceTransform();
    // The determinant is the scale of an area, so its root is the scale of a length: at a ratio of
    // 2 it is 4, and an item of 300 by 200 needs an image of 600 by 400 pixels.
    const qreal scale = std::sqrt(std::abs(device.determinant()));
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    const bool kept = !m_chartImage.isNull() && m_chartImage.size() == pixels
        && m_chartImage.devicePixelRatio() == scale && m_chartImageWindow.start == m_window.start
        && m_chartImageWindow.count == m_window.count;
    const bool overlay = tooltipVisible() || m_pointer.has_value();
    // With no tooltip to draw, the chart goes straight to the painter and no image is held. The
    // first paint with a tooltip makes the image, and later ones reuse it while the pointer moves.
    // An empty size cannot have an image and is painted directly as well.
    if (!kept && (!overlay || pixels.isEmpty())) {
        m_chartImage = QImage();
        ++m_chartPaintCount;
        SuperChartPainter::paint(painter, area, in, cached);
        emit painted();
        return;
    }
    if (!kept) {
        m_chartImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_chartImage.setDevicePixelRatio(scale);
        m_chartImage.fill(Qt::transparent);
        m_chartImageWindow = m_window;
        QPainter chart(&m_chartImage);
        // A new painter starts with default hints; copying them makes the image look like the
        // direct painting.
        chart.setRenderHints(painter->renderHints());
        ++m_chartPaintCount;
        SuperChartPainter::paintChart(&chart, area, in, cached);
    }
    painter->drawImage(QRectF(QPointF(0, 0), area), m_chartImage);
    SuperChartPainter::paintOverlay(painter, area, in, cached);
    emit painted();
}

void SuperChartCanvasItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Neither geometry nor image needs a reset, since both are compared with the current size
    // before use.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void SuperChartCanvasItem::pointAt(QPointF position, bool hover)
{
    const SuperChartKind chartKind = superChartKind(*m_prepared);
    if (m_placeholder)
        return;
    if (chartKind == SuperChartKind::heatMap) {
        const PreparedHeatMapOptions &heat = *m_prepared->heatMap;
        bool inside = false;
        const QSizeF area = HeatMapChartPainter::chartArea(heat, size());
        const std::optional<HeatMapChartCell> cell = HeatMapChartPainter::cellAt(heat, area, position, &inside);
        if (!inside) {
            clearTooltip();
            return;
        }
        // A position inside the area may still meet no cell; cell and pointer are then emptied
        // together.
        m_activeCell = cell;
        m_pointer = cell ? std::optional<QPointF>(position) : std::nullopt;
    } else if (hover) {
        // Only heat maps follow the hovering pointer; the other kinds wait for a tap.
        return;
    } else if (chartKind == SuperChartKind::pie) {
        m_activeSlice = SuperChartPainter::sliceAt(m_visuals, size(), position);
        m_pointer = position;
    } else if (chartKind == SuperChartKind::cartesian) {
        m_activeCategory = SuperChartPainter::categoryAt(geometry(), *m_prepared, position);
        m_pointer = position;
    }
    emit viewChanged();
    update();
}

void SuperChartCanvasItem::clearTooltip()
{
    // Leaves at once when there is nothing to clear, which saves a repaint on each hover outside
    // the cells.
    if (!tooltipVisible() && !m_pointer)
        return;
    m_activeCategory.reset();
    m_activeSlice.reset();
    m_activeCell.reset();
    m_pointer.reset();
    emit viewChanged();
    update();
}

void SuperChartCanvasItem::beginPinch()
{
    // The scale of a pinch counts from its start, so the count visible at that moment is the base
    // for all its updates.
    m_pinchStartCount = visibleCategories();
}

void SuperChartCanvasItem::updatePinch(qreal scale, QPointF focal)
{
    if (!zoomable() || scale <= 0 || m_pinchStartCount <= 0)
        return;
    const double current = visibleCategories();
    // Starting from 40 categories, a scale of 2 aims at 20. With 25 visible now, zoomBy gets 25 /
    // 20 = 1.25 and arrives at 20, whatever the earlier updates did.
    const double target = m_pinchStartCount / scale;
    zoomBy(current / target, focal);
}

void SuperChartCanvasItem::zoomBy(qreal factor, QPointF focal)
{
    // Written as a negation so that NaN is turned away too.
    if (!zoomable() || !(factor > 0))
        return;
    const double n = categoryCount();
    const double visible = visibleCategories();
    const double next = std::clamp(visible / factor, std::min(2.0, n), n);
    if (next == visible)
        return;
    // Read before the window changes, because the focal point refers to the chart as it is on
    // screen.
    const CartesianGeometry &g = geometry();
    const double extent = g.horizontal ? g.plot.height() : g.plot.width();
    const double along = g.horizontal ? focal.y() - g.plot.top() : focal.x() - g.plot.left();
    // A focal point beside the plot counts as its nearest edge; without a usable position the
    // middle is taken.
    const double fraction = extent > 0 && std::isfinite(along) ? std::clamp(along / extent, 0.0, 1.0) : 0.5;
    // The category under the focal point stays in place. With 100 categories, 40 visible from 20
    // and a fraction of 0.5, the anchor is 40; a factor of 2 leaves 20 visible, starting at 30. At
    // the ends of the data the clamp below wins over the anchor.
    const double anchor = m_window.start + fraction * visible;
    m_window.count = next >= n ? -1 : next;
    m_window.start = std::clamp(anchor - fraction * next, 0.0, n - next);
    emit viewChanged();
    update();
}

void SuperChartCanvasItem::panBy(qreal pixels)
{
    if (!zoomable() || m_window.count <= 0 || !std::isfinite(pixels))
        return;
    const CartesianGeometry &g = geometry();
    if (g.slot <= 0)
        return;
    const double n = categoryCount();
    // The content follows the pointer: with slots of 12 pixels, a drag by 24 moves the start from
    // 10 back to 8. The clamp keeps the window within the data.
    const double next = std::clamp(m_window.start - pixels / g.slot, 0.0, n - m_window.count);
    if (next == m_window.start)
        return;
    m_window.start = next;
    emit viewChanged();
    update();
}

void SuperChartCanvasItem::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position();
    m_dragged = false;
    event->accept();
}

void SuperChartCanvasItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition)
        return;
    const QPointF delta = event->position() - *m_pressPosition;
    // Once set it holds until the next press. The press position moves along during a pan, so the
    // distance alone would make the release look like a tap.
    if (!m_dragged && delta.manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
        m_dragged = true;
    if (m_dragged && zoomable()) {
        panBy(m_prepared->isHorizontalBar ? delta.y() : delta.x());
        // Moved along so that the next event pans only by its own travel.
        m_pressPosition = event->position();
    } else if (m_prepared->isHeatMap) {
        // Heat maps do not pan, so a held pointer takes the tooltip from cell to cell.
        pointAt(event->position(), false);
    }
    event->accept();
}

void SuperChartCanvasItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressPosition && !m_dragged)
        pointAt(event->position(), false);
    m_pressPosition.reset();
    event->accept();
}

void SuperChartCanvasItem::hoverMoveEvent(QHoverEvent *event)
{
    if (m_prepared->isHeatMap)
        pointAt(event->position(), true);
}

void SuperChartCanvasItem::hoverLeaveEvent(QHoverEvent *)
{
    if (m_prepared->isHeatMap)
        clearTooltip();
}

void SuperChartCanvasItem::wheelEvent(QWheelEvent *event)
{
    // Ctrl + wheel stands in for the pinch on a mouse; plain wheels scroll the page.
    if (!zoomable() || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // A wheel notch is 120 units: one notch zooms by 1.2, two by 1.44, and one back divides by 1.2
    // again. Finer devices send parts of a notch and get a matching part of the zoom.
    const double steps = event->angleDelta().y() / 120.0;
    zoomBy(std::pow(1.2, steps), event->position());
    event->accept();
}

} // namespace tvr
