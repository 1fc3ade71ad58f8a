/*
 * Tracks one pointer from press to release and decides whether its drag leaves the pager at an
 * end. A press records the start and which boundary it began on, moves update the last position,
 * and release judges the travel and clears the state. Calls for other pointer ids are ignored, so
 * a second finger cannot disturb the gesture.
 */
#include "views_models/home/page_boundary_gesture.h"

#include <cmath>

namespace tvr {

bool PageBoundaryGesture::press(int pointerId, bool primaryOnly, QPointF position, std::optional<qreal> page,
                                int pageCount)
{
    if (m_pointer || !primaryOnly || !page || pageCount <= 0)
        return false;
    m_pointer = pointerId;
    m_start = position;
    m_last = position;
    m_pageCount = pageCount;
    m_startedAtFirst = *page <= kPageSlack;
    // With 3 pages, a page value from 1.99 counts as last. A single page is both first and last,
    // and the drag direction then decides.
    m_startedAtLast = *page >= pageCount - 1 - kPageSlack;
    return true;
}

void PageBoundaryGesture::move(int pointerId, QPointF position)
{
    if (m_pointer == pointerId)
        m_last = position;
}

std::optional<PageBoundaryGesture::Handoff> PageBoundaryGesture::release(int pointerId,
                                                                          std::optional<QPointF> position)
{
    if (m_pointer != pointerId)
        return std::nullopt;
    QPointF delta;
    if (m_start) {
        const QPointF end = m_last ? *m_last : position.value_or(*m_start);
        delta = end - *m_start;
    }
    const qreal dx = std::abs(delta.x());
    // At the default threshold, 60 across and 40 down passes, since 60 exceeds 48; with 55 down it
    // fails against 66.
    const bool horizontal = dx >= m_threshold && dx > kHorizontalDominance * std::abs(delta.y());
    std::optional<Handoff> handoff;
    if (horizontal && m_startedAtFirst && delta.x() > 0)
        handoff = Handoff{Direction::BeforeFirst, 0};
    else if (horizontal && m_startedAtLast && delta.x() < 0)
        handoff = Handoff{Direction::AfterLast, m_pageCount - 1};
    reset();
    return handoff;
}

void PageBoundaryGesture::cancel(int pointerId)
{
    if (m_pointer == pointerId)
        reset();
}

void PageBoundaryGesture::reset()
{
    m_pointer.reset();
    m_start.reset();
    m_last.reset();
    m_startedAtFirst = false;
    m_startedAtLast = false;
}

} // namespace tvr
