#pragma once

#include <QPointF>

#include <optional>

namespace tvr {

// The scrolling rules of a horizontal category strip, apart from any view.
struct FilterCategoryScroll
{
    // Pixels a wheel notch (120 units of angle) moves the strip.
    static constexpr qreal kPixelsPerNotch = 60;
    static constexpr int kRevealDurationMs = 240;

    // The scroll delta of a wheel or trackpad event, in the strip's offset
    // direction (positive moves towards the end): pixel deltas when the device
    // sends them, else the angle in notches.
    static QPointF offsetDelta(QPoint pixelDelta, QPoint angleDelta);

    // Where a scroll signal moves the strip: the horizontal delta when it is
    // larger than the vertical one, else the vertical delta, added to the
    // offset and clamped. None when the strip cannot or would not move, so the
    // signal stays free for an enclosing list.
    static std::optional<qreal> pointerSignalTarget(qreal offset, qreal minOffset, qreal maxOffset, QPointF delta);

    // The offset that brings a tab fully into view, or none when it is. `tabX`
    // is the tab's left edge in the strip's content, `offset` the strip's
    // current offset: a tab past the right edge ends at the right edge, one
    // past the left edge starts at the left edge.
    static std::optional<qreal> revealOffset(qreal tabX, qreal tabWidth, qreal offset, qreal viewportWidth,
                                             qreal minOffset, qreal maxOffset);
};

} // namespace tvr
