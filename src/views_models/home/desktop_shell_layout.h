#pragma once

#include <QtGlobal>

namespace tvr {

// Widths of the desktop home shell: the sidebar column and the split between
// the main pane and the AI pane. Pure functions, so the rules are testable
// without a scene.
class DesktopShellLayout
{
public:
    static constexpr qreal kSidebarWidth = 288;
    static constexpr qreal kRailWidth = 55;
    static constexpr qreal kSplitHandleWidth = 6;
    static constexpr qreal kSplitMinWindowWidth = 1280;
    static constexpr qreal kDefaultSplitRatio = 0.6;
    static constexpr qreal kMainPaneMinWidth = 480;
    static constexpr qreal kAiPaneMinWidth = 360;
    // A pane column narrower than this shows its rail even when not collapsed.
    static constexpr qreal kPaneRailThreshold = 360;
    static constexpr int kFeedTabIndex = 0;
    static constexpr int kAiTabIndex = 1;
    static constexpr int kWorkbenchTabIndex = 3;

    // The widths of the split at one (animated) main fraction.
    struct Split
    {
        bool bothOpen = true;
        qreal usable = 0; // the area minus the handle when both panes are open
        qreal minMain = 0;
        qreal maxMain = 0;
        qreal main = 0;
        qreal ai = 0;
    };

    // Split when the layout is at least 1280 wide and the AI tab is not current.
    static bool isSplit(qreal layoutWidth, int navIndex);
    // The sidebars offer the AI tab only when the AI pane is not beside the main pane.
    static bool showAiEntry(qreal layoutWidth, int navIndex) { return !isSplit(layoutWidth, navIndex); }
    static qreal sidebarWidth(bool collapsed) { return collapsed ? kRailWidth : kSidebarWidth; }
    // The rail stays while the column is still expanding towards 288.
    static bool showsCollapsedSidebar(bool collapsed, qreal columnWidth);
    static qreal maxContentWidth(int navIndex) { return navIndex == kFeedTabIndex ? 960 : 1100; }
    static bool showsPaneRail(bool collapsed, qreal columnWidth) { return collapsed || columnWidth < kPaneRailThreshold; }

    // The main fraction the split animates towards.
    static qreal targetFraction(qreal area, bool mainCollapsed, bool aiCollapsed, qreal ratio);
    static qreal usableWidth(qreal area, bool mainCollapsed, bool aiCollapsed);
    static qreal minMainWidth(qreal usable) { return qMin(usable / 2, kMainPaneMinWidth); }
    static qreal minAiWidth(qreal usable) { return qMin(usable / 2, kAiPaneMinWidth); }
    static qreal maxMainWidth(qreal usable) { return qMax(minMainWidth(usable), usable - minAiWidth(usable)); }
    static Split split(qreal area, qreal fraction, bool mainCollapsed, bool aiCollapsed);
};

} // namespace tvr
