/*
 * Turns wheel and trackpad events into a new contentX on a flickable, which is read and written
 * through its properties by name. The item only forwards its events; the free function computes
 * the reachable range and lets FilterCategoryScroll choose the target, if there is one.
 */
#include "horizontal_wheel_scroll_area.h"

#include "views_models/database/filter_category_scroll.h"

#include <QWheelEvent>

namespace tvr {

bool scrollHorizontalWithPointerSignal(QWheelEvent *event, QQuickItem *flickable)
{
    // The item keeps its flickable in a QPointer, so one that was destroyed arrives here as null
    // and the event is passed on.
    if (!event || !flickable) {
        if (event)
            event->ignore();
        return false;
    }
    const qreal offset = flickable->property("contentX").toReal();
    const qreal minOffset = flickable->property("originX").toReal() - flickable->property("leftMargin").toReal();
    // With originX 0, both margins 10, contentWidth 500 and a width of 300, offsets run from -10
    // to 210. Content narrower than the view can put the maximum below the minimum.
    const qreal maxOffset = flickable->property("originX").toReal() + flickable->property("contentWidth").toReal()
        + flickable->property("rightMargin").toReal() - flickable->width();
    const std::optional<qreal> target = FilterCategoryScroll::pointerSignalTarget(
        offset, minOffset, maxOffset, FilterCategoryScroll::offsetDelta(event->pixelDelta(), event->angleDelta()));
    if (!target) {
        event->ignore();
        return false;
    }
    flickable->setProperty("contentX", *target);
    event->accept();
    return true;
}

HorizontalWheelScrollArea::HorizontalWheelScrollArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void HorizontalWheelScrollArea::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable)
        return;
    m_flickable = flickable;
    emit flickableChanged();
}

void HorizontalWheelScrollArea::wheelEvent(QWheelEvent *event)
{
    scrollHorizontalWithPointerSignal(event, m_flickable);
}

} // namespace tvr
