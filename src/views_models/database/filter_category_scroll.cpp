/*
 * Turns wheel and trackpad input into a strip offset, and works out the offset that shows a whole
 * tab. The functions keep no state: offsetDelta gives the delta that pointerSignalTarget adds and
 * clamps, while revealOffset works alone from the tab's geometry.
 */
#include "filter_category_scroll.h"

#include <algorithm>
#include <cmath>

namespace tvr {

QPointF FilterCategoryScroll::offsetDelta(QPoint pixelDelta, QPoint angleDelta)
{
    // Qt's deltas are positive when the content moves down or right, the
    // opposite of the offset's direction.
    if (!pixelDelta.isNull())
        return -QPointF(pixelDelta);
    // An angle of -120 gives +60 pixels, towards the end.
    return -QPointF(angleDelta) / 120.0 * kPixelsPerNotch;
}

std::optional<qreal> FilterCategoryScroll::pointerSignalTarget(qreal offset, qreal minOffset, qreal maxOffset,
                                                               QPointF delta)
{
    if (!std::isfinite(offset) || !(maxOffset > minOffset))
        return std::nullopt;
    // Equal deltas count as vertical.
    const qreal step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (step == 0 || !std::isfinite(step))
        return std::nullopt;
    const qreal target = std::clamp(offset + step, minOffset, maxOffset);
    if (target == offset)
        return std::nullopt;
    return target;
}

std::optional<qreal> FilterCategoryScroll::revealOffset(qreal tabX, qreal tabWidth, qreal offset,
                                                        qreal viewportWidth, qreal minOffset, qreal maxOffset)
{
    if (!std::isfinite(offset) || viewportWidth <= 0 || tabWidth <= 0)
        return std::nullopt;
    const qreal x = tabX - offset; // the tab's left edge in the strip
    if (x >= 0 && x + tabWidth <= viewportWidth)
        return std::nullopt;
    // With tabX 300, width 80, offset 0 and viewport 320, the tab ends at 380, so the wanted
    // offset is 60.
    const qreal wanted = x >= 0 ? tabX + tabWidth - viewportWidth : tabX;
    // std::clamp needs an upper bound no lower than the minimum.
    const qreal target = std::clamp(wanted, minOffset, std::max(minOffset, maxOffset));
    if (target == offset)
        return std::nullopt;
    return target;
}

} // namespace tvr
