/*
 * Computes pane widths in two steps: targetFraction() gives the main pane's share, and split()
 * turns a share, possibly one in mid-animation, into bounded widths. The handle takes space only
 * while both panes are open.
 */
#include "views_models/home/desktop_shell_layout.h"

namespace tvr {

bool DesktopShellLayout::isSplit(qreal layoutWidth, int navIndex)
{
    return layoutWidth >= kSplitMinWindowWidth && navIndex != kAiTabIndex;
}

bool DesktopShellLayout::showsCollapsedSidebar(bool collapsed, qreal columnWidth)
{
    return collapsed || columnWidth < kSidebarWidth;
}

qreal DesktopShellLayout::usableWidth(qreal area, bool mainCollapsed, bool aiCollapsed)
{
    const qreal width = qMax<qreal>(0, area);
    return (!mainCollapsed && !aiCollapsed) ? qMax<qreal>(0, width - kSplitHandleWidth) : width;
}

qreal DesktopShellLayout::targetFraction(qreal area, bool mainCollapsed, bool aiCollapsed, qreal ratio)
{
    // A zero-width area (before the first layout) has no rail share to speak of.
    if (area <= 0)
        return mainCollapsed ? 0 : aiCollapsed ? 1 : ratio;
    // In an area of 1100 the rail's share is 55 / 1100 = 0.05, or 0.95 for the main pane when the
    // AI pane is the rail.
    if (mainCollapsed)
        return kRailWidth / area;
    if (aiCollapsed)
        return 1 - kRailWidth / area;
    return ratio;
}

DesktopShellLayout::Split DesktopShellLayout::split(qreal area, qreal fraction, bool mainCollapsed, bool aiCollapsed)
{
    Split s;
    s.bothOpen = !mainCollapsed && !aiCollapsed;
    s.usable = usableWidth(area, mainCollapsed, aiCollapsed);
    if (s.bothOpen) {
        s.minMain = minMainWidth(s.usable);
        s.maxMain = maxMainWidth(s.usable);
        // An area of 1286 leaves 1280 usable, with bounds 480 and 920, so 0.6 gives 768. At 600
        // usable both bounds meet at 300.
        s.main = qBound(s.minMain, fraction * s.usable, s.maxMain);
    } else {
        s.minMain = 0;
        s.maxMain = s.usable;
        s.main = qBound<qreal>(0, fraction * s.usable, s.usable);
    }
    s.ai = s.usable - s.main;
    return s;
}

} // namespace tvr
