/*
 * Watches the pointer events of a child pager and turns a swipe past its first or last page into a
 * signal for the owner. Each press, move and release goes to the gesture object, which decides on
 * release whether there is a handoff. A handoff is stored as pending and completed after the
 * window's next frame swap, first with a snap request and then with the boundary signal. A new
 * press or leaving the window drops what is pending.
 */
#include "page_boundary_handoff.h"

#include <QPointerEvent>
#include <QQuickWindow>

#include <cmath>

namespace tvr {

PageBoundaryHandoff::PageBoundaryHandoff(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt never calls childMouseEventFilter and no swipe is seen.
    setFiltersChildMouseEvents(true);
}

void PageBoundaryHandoff::setCurrentPage(qreal page)
{
    // NaN never equals itself, so without the second test setting NaN twice would emit the change
    // signal again.
    if (m_currentPage == page || (std::isnan(m_currentPage) && std::isnan(page)))
        return;
    m_currentPage = page;
    emit currentPageChanged();
}

void PageBoundaryHandoff::setPageCount(int count)
{
    if (m_pageCount == count)
        return;
    m_pageCount = count;
    emit pageCountChanged();
}

void PageBoundaryHandoff::setThreshold(qreal threshold)
{
    if (m_gesture.threshold() == threshold)
        return;
    m_gesture.setThreshold(threshold);
    emit thresholdChanged();
}

bool PageBoundaryHandoff::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    observe(event);
    return false; // watch only: the inner pager gets every event
}

void PageBoundaryHandoff::observe(QEvent *event)
{
    // The cast below is valid only for pointer events.
    if (!event->isPointerEvent())
        return;
    auto *pointerEvent = static_cast<QPointerEvent *>(event);
    // A filter sees the same event once per child it passes; act on each point once.
    for (const QEventPoint &point : pointerEvent->points()) {
        const int id = point.id();
        switch (point.state()) {
        case QEventPoint::Pressed: {
            const bool mouse = pointerEvent->isSinglePointEvent()
                && pointerEvent->device()->type() == QInputDevice::DeviceType::Mouse;
            // A mouse press counts only with the left button alone: left while right is held gives
            // false. Touch presses pass.
            const bool primaryOnly =
                !mouse || static_cast<QSinglePointEvent *>(pointerEvent)->buttons() == Qt::LeftButton;
            // Skips a further finger, or the same press seen through another child, while a
            // gesture runs.
            if (m_gesture.isTracking())
                break;
            cancelPendingHandoff();
            const std::optional<qreal> page =
                std::isfinite(m_currentPage) ? std::optional<qreal>(m_currentPage) : std::nullopt;
            // Scene positions are the same whichever child the event passes; item positions would
            // differ.
            m_gesture.press(id, primaryOnly, point.scenePosition(), page, m_pageCount);
            break;
        }
        case QEventPoint::Updated:
            m_gesture.move(id, point.scenePosition());
            break;
        case QEventPoint::Released:
            if (const auto handoff = m_gesture.release(id, point.scenePosition()))
                scheduleHandoff(*handoff);
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::TouchCancel || event->type() == QEvent::UngrabMouse) {
        for (const QEventPoint &point : pointerEvent->points())
            m_gesture.cancel(point.id());
    }
}

void PageBoundaryHandoff::scheduleHandoff(PageBoundaryGesture::Handoff handoff)
{
    const bool before = handoff.direction == PageBoundaryGesture::Direction::BeforeFirst;
    if ((before && !m_handlesBeforeFirst) || (!before && !m_handlesAfterLast))
        return;
    // Stored before the scheduled check, so a newer handoff replaces the older one and the single
    // waiting connection completes it.
    m_pendingDirection = handoff.direction;
    m_pendingPage = handoff.targetPage;
    if (m_completionScheduled)
        return;
    m_completionScheduled = true;
    QQuickWindow *w = window();
    if (!w) {
        m_completionScheduled = false;
        return;
    }
    // The lambda must disconnect itself, but the handle exists only once connect has returned,
    // hence the shared pointer. With this as context it runs in the item's thread, even if the
    // signal comes from the render thread.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(w, &QQuickWindow::frameSwapped, this, [this, connection] {
        disconnect(*connection);
        m_completionScheduled = false;
        completePendingHandoff();
    });
    // An idle window may draw no frame, and then frameSwapped would not come.
    w->update();
}

void PageBoundaryHandoff::completePendingHandoff()
{
    // Both are cleared before any signal, so a handler that reacts at once finds nothing pending.
    const auto direction = std::exchange(m_pendingDirection, std::nullopt);
    const auto page = std::exchange(m_pendingPage, std::nullopt);
    if (!direction || !page || !window())
        return;
    // The page is read now, not at the press. If it is NaN the snap is skipped, but the boundary
    // signal still goes out.
    if (std::isfinite(m_currentPage))
        emit snapRequested(*page);
    if (*direction == PageBoundaryGesture::Direction::BeforeFirst)
        emit beforeFirstPage();
    else
        emit afterLastPage();
}

void PageBoundaryHandoff::cancelPendingHandoff()
{
    // The scheduled flag stays set because the frame connection is still live; it will find
    // nothing to do.
    m_pendingDirection.reset();
    m_pendingPage.reset();
}

void PageBoundaryHandoff::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange && !value.window)
        cancelPendingHandoff();
    // The base class must still be called, as it emits windowChanged.
    QQuickItem::itemChange(change, value);
}

} // namespace tvr
