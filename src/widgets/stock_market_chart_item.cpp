/*
 * Feeds the chart's inputs and pointer gestures into a chart state and draws the painter built
 * from that state. Input setters go through applyInputs, while gestures change the state directly.
 * Either way refresh then derives the tooltip again, stores a new painter and asks for a repaint
 * when it differs from the last one. A one-finger press starts as pending and becomes a long
 * press, a pan, a tap or a scroll left to the page.
 */
#include "widgets/stock_market_chart_item.h"

#include "design/tvr_design_qml.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

namespace tvr {

StockMarketChartItem::StockMarketChartItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_longPress, &QTimer::timeout, this, &StockMarketChartItem::onLongPress);
    connect(&DesignState::instance(), &DesignState::changed, this, &StockMarketChartItem::refresh);
    connect(&DesignState::instance(), &DesignState::changed, this, &StockMarketChartItem::themeChanged);
    // m_complete starts out true, so an item created in C++, without the QML parser's calls, has
    // its state and painter from here on.
    applyInputs();
}

// Looked up in the current palette on each call; themeChanged makes bindings ask again.
QColor StockMarketChartItem::riseTextColor() const
{
    return StockChartPainter::seriesColours(DesignState::instance().palette()).riseText;
}

QColor StockMarketChartItem::fallTextColor() const
{
    return StockChartPainter::seriesColours(DesignState::instance().palette()).fallText;
}

QString StockMarketChartItem::mode() const
{
    return m_mode == StockChartMode::Kline ? QStringLiteral("kline") : QStringLiteral("time");
}

void StockMarketChartItem::setMode(const QString &mode)
{
    // Any text other than "kline" selects the intraday chart.
    const StockChartMode next = mode == QLatin1String("kline") ? StockChartMode::Kline : StockChartMode::Time;
    if (next == m_mode)
        return;
    m_mode = next;
    emit modeChanged();
    applyInputs();
}

void StockMarketChartItem::setChartData(const StockChartInput &data)
{
    // Rebinding hands in a copy; only another revision (or length) is new data.
    if (m_complete && data.revision == m_chartData.revision && data.timePointCount() == m_chartData.timePointCount()
        && data.klinePointCount() == m_chartData.klinePointCount())
        return;
    // Until the component is complete the check above does not apply, and the data is taken as it
    // comes.
    m_chartData = data;
    emit chartDataChanged();
    applyInputs();
}

void StockMarketChartItem::setPreviousClose(double value)
{
    if (value == m_previousClose)
        return;
    m_previousClose = value;
    emit previousCloseChanged();
    applyInputs();
}

void StockMarketChartItem::setSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    emit suspendedChanged();
    applyInputs();
}

void StockMarketChartItem::setLongPressInterval(int interval)
{
    if (interval == m_longPress.interval())
        return;
    m_longPress.setInterval(interval);
    emit longPressIntervalChanged();
}

void StockMarketChartItem::classBegin()
{
    QQuickPaintedItem::classBegin();
    m_complete = false;
}

void StockMarketChartItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_complete = true;
    // Passes on in one go what the setters only stored while m_complete was false.
    applyInputs();
}

void StockMarketChartItem::applyInputs()
{
    if (!m_complete)
        return;
    m_state.setInputs(m_mode, m_chartData, m_previousClose, m_suspended);
    refresh();
}

void StockMarketChartItem::refresh()
{
    const std::optional<KlineTooltipSelection> selection = m_state.selectedKlineTooltip(width());
    m_tooltipVisible = selection.has_value();
    // Without a selection the old content stays in m_tooltip; only m_tooltipVisible says whether
    // it counts.
    if (selection) {
        m_tooltip = KlineTooltipContent::from(selection->point, selection->previousClose);
        // The card goes to the side away from the pointer: in a chart 400 wide, a pointer at 250
        // puts it at the left.
        m_tooltipAtLeft = selection->pointerX >= width() / 2;
    }
    StockChartPainter next = StockChartPainter::fromState(m_state, DesignState::instance().palette());
    if (!m_lastPainter || next.shouldRepaint(*m_lastPainter))
        update();
    // Replaced even when no repaint was asked for, so the next comparison is made against the
    // newest state.
    m_lastPainter = std::move(next);
    // Sent on every call, since properties such as candleWidth read the state itself and not the
    // painter.
    emit viewChanged();
}

void StockMarketChartItem::paint(QPainter *painter)
{
    if (!m_lastPainter)
        m_lastPainter = StockChartPainter::fromState(m_state, DesignState::instance().palette());
    m_lastPainter->paint(painter, size());
    ++m_paintCount;
    emit painted();
}

void StockMarketChartItem::beginPinch(QPointF focal)
{
    // The timer must stop first, or a long press could set the crosshair in the middle of the
    // pinch.
    m_longPress.stop();
    m_press = Press::None;
    m_state.scaleStart(width(), focal.x());
}

void StockMarketChartItem::updatePinch(qreal scale, QPointF focal)
{
    if (m_state.scaleUpdate(width(), scale, focal.x()))
        refresh();
}

void StockMarketChartItem::clearCrosshair()
{
    if (m_state.clearHover())
        refresh();
}

void StockMarketChartItem::pointAt(QPointF position)
{
    m_state.setHoverPosition(position);
    refresh();
}

void StockMarketChartItem::onLongPress()
{
    // Only a press that has not yet been decided may become a long press.
    if (m_press != Press::Pending)
        return;
    m_press = Press::LongPress;
    // Keeps a surrounding Flickable from taking the pointer while the crosshair follows it.
    setKeepMouseGrab(true);
    m_state.setHoverPosition(m_lastPosition);
    refresh();
}

void StockMarketChartItem::mousePressEvent(QMouseEvent *event)
{
    m_press = Press::Pending;
    m_pressPosition = event->position();
    m_lastPosition = event->position();
    m_longPress.start();
    event->accept();
}

void StockMarketChartItem::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    if (m_press == Press::LongPress) {
        m_lastPosition = position;
        m_state.setHoverPosition(position);
        refresh();
        return;
    }
    const QPointF travelled = position - m_pressPosition;
    if (m_press == Press::Pending) {
        const int threshold = QGuiApplication::styleHints()->startDragDistance();
        // With a threshold of 10, a move by (6, 8) leaves the press pending, (12, 5) starts a pan
        // and (5, 12) goes to the page.
        if (std::abs(travelled.x()) < threshold && std::abs(travelled.y()) < threshold) {
            m_lastPosition = position;
            return;
        }
        m_longPress.stop();
        // A mostly vertical move belongs to the page's scrolling.
        if (std::abs(travelled.y()) > std::abs(travelled.x())) {
            // Later moves of this press do nothing here, and its release is no tap.
            m_press = Press::None;
            setKeepMouseGrab(false);
            event->ignore();
            return;
        }
        m_press = Press::Drag;
        setKeepMouseGrab(true);
    }
    if (m_press == Press::Drag) {
        // Measured from the last position and not from the press, so the small travel before the
        // threshold does not make the candles jump.
        if (m_state.panKlineViewport(width(), position.x() - m_lastPosition.x()))
            refresh();
        m_lastPosition = position;
    }
}

void StockMarketChartItem::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    // A press released while still pending is a tap. After a long press the crosshair stays where
    // it was.
    if (m_press == Press::Pending && m_state.tapUp())
        refresh();
    m_press = Press::None;
    setKeepMouseGrab(false);
    event->accept();
}

void StockMarketChartItem::mouseUngrabEvent()
{
    // When another item takes the grab no release event follows, so the press has to end here.
    endPress();
}

void StockMarketChartItem::endPress()
{
    m_longPress.stop();
    m_press = Press::None;
    setKeepMouseGrab(false);
}

int StockMarketChartItem::touchPointsInside(const QTouchEvent &event) const
{
    int inside = 0;
    for (const QEventPoint &point : event.points()) {
        // Points lifted in this event are still listed, as Released, and must not count.
        if (point.state() != QEventPoint::Released && contains(mapFromScene(point.scenePosition())))
            ++inside;
    }
    return inside;
}

void StockMarketChartItem::wheelEvent(QWheelEvent *event)
{
    // A wheel step the state has no use for is passed on, so the page around the chart can scroll.
    if (!m_state.wheel(width(), event->angleDelta().y())) {
        event->ignore();
        return;
    }
    event->accept();
    refresh();
}

void StockMarketChartItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // The painter is built without the item's size, so a resize alone need not make refresh
        // ask for a repaint.
        update();
        refresh();
    }
}

void StockMarketChartItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The filter moves along from window to window. When the item leaves its scene the new window
    // is null and the filter is only removed.
    if (m_filteredWindow)
        m_filteredWindow->removeEventFilter(this);
    m_filteredWindow = value.window;
    if (m_filteredWindow)
        m_filteredWindow->installEventFilter(this);
}

bool StockMarketChartItem::eventFilter(QObject *watched, QEvent *event)
{
    // A second finger on the chart makes the touch a pinch: the one-finger
    // pan or long press gives way before it can keep the first finger's grab,
    // which would refuse the pinch handler the points whenever the first
    // finger crossed the pan threshold ahead of the spread.
    if (watched == m_filteredWindow && m_press != Press::None
        && (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate)
        && touchPointsInside(*static_cast<QTouchEvent *>(event)) >= 2) {
        // The event itself is not consumed, so the pinch handler still gets it.
        endPress();
    }
    // A press anywhere outside the chart clears its crosshair; the event goes on.
    if (watched == m_filteredWindow && crosshairActive()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        const auto *pointer = static_cast<QPointerEvent *>(event);
        if (!pointer->points().isEmpty()) {
            const QPointF local = mapFromScene(pointer->points().first().scenePosition());
            // A press inside keeps the crosshair for now; the chart's own press handling decides
            // about it.
            if (!contains(local))
                clearCrosshair();
        }
    }
    return QQuickPaintedItem::eventFilter(watched, event);
}

} // namespace tvr
