/*
 * Turns a window width into paddings, gaps and dialog widths by testing breakpoints from the
 * widest down, so the first match wins. Narrow windows fall through to TvrScreenUtil's spacing
 * scale. The layout methods use the width stored in the object, while the TvrSpacing steps read
 * the shared TvrScreenUtil and so follow the current window.
 */
#include "design/tvr_adaptive_layout.h"

#include "design/tvr_screen_util.h"

#include <limits>

namespace tvr {

qreal TvrAdaptiveLayout::horizontalPadding() const
{
    if (width >= 1440)
        return 28;
    if (width >= 900)
        return 24;
    if (width >= 600)
        return 20;
    // Below 600 the padding is no longer a fixed number: 14 is resolved against this object's own
    // width, not the shared one.
    return TvrScreenUtil::resolveSpacing(14, width);
}

qreal TvrAdaptiveLayout::dialogMaxWidth() const
{
    if (width >= 1024)
        return 1040;
    if (width >= 900)
        return 920;
    return std::numeric_limits<qreal>::infinity();
}

qreal TvrAdaptiveLayout::sectionGap() const
{
    if (width >= 900)
        return 16;
    return TvrScreenUtil::resolveSpacing(14, width);
}

qreal TvrSpacing::x1() { return TvrScreenUtil::instance().spacingValue(4); }
qreal TvrSpacing::x2() { return TvrScreenUtil::instance().spacingValue(8); }
qreal TvrSpacing::x3() { return TvrScreenUtil::instance().spacingValue(12); }
qreal TvrSpacing::x4() { return TvrScreenUtil::instance().spacingValue(16); }
qreal TvrSpacing::x5() { return TvrScreenUtil::instance().spacingValue(20); }
qreal TvrSpacing::x6() { return TvrScreenUtil::instance().spacingValue(24); }
qreal TvrSpacing::x8() { return TvrScreenUtil::instance().spacingValue(32); }

} // namespace tvr
