#pragma once

#include <QPointF>

#include <optional>

namespace tvr {

// The pointer bookkeeping of the page-boundary hand-off: a clearly sideways
// swipe that starts on an inner pager's first (last) page and moves beyond it
// asks the owner for the previous (next) outer tab. It only watches pointer
// events; it never takes part in gesture recognition.
class PageBoundaryGesture
{
public:
    static constexpr qreal kDefaultThreshold = 56;
    // The horizontal travel must exceed the vertical one by this factor.
    static constexpr qreal kHorizontalDominance = 1.2;
    // Slack for a pager that has not quite settled on its boundary page.
    static constexpr qreal kPageSlack = 0.01;

    enum class Direction { BeforeFirst, AfterLast };
    struct Handoff
    {
        Direction direction;
        int targetPage; // the boundary page the inner pager snaps back to
    };

    explicit PageBoundaryGesture(qreal threshold = kDefaultThreshold)
        : m_threshold(threshold)
    {
    }

    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold) { m_threshold = threshold; }

    // `primaryOnly`: the buttons are exactly the primary button (touches count
    // as primary). `page` is the inner pager's fractional page, if known.
    // True when the pointer is now tracked.
    bool press(int pointerId, bool primaryOnly, QPointF position, std::optional<qreal> page, int pageCount);
    void move(int pointerId, QPointF position);
    // The hand-off the release asks for, if any; the gesture is reset either way.
    std::optional<Handoff> release(int pointerId, std::optional<QPointF> position);
    void cancel(int pointerId);

    bool isTracking() const { return m_pointer.has_value(); }
    bool startedAtFirst() const { return m_startedAtFirst; }
    bool startedAtLast() const { return m_startedAtLast; }

private:
    void reset();

    qreal m_threshold;
    std::optional<int> m_pointer;
    std::optional<QPointF> m_start;
    std::optional<QPointF> m_last;
    int m_pageCount = 0;
    bool m_startedAtFirst = false;
    bool m_startedAtLast = false;
};

} // namespace tvr
