#pragma once

#include <QList>

namespace tvr {

// The widths of a feed card's buttons. The minimums are measured by the view
// (label width + icon, gaps, insets and border); the buttons always fill the
// bar, shrinking below their minimums when space is short.
class FeedActionBarLayout
{
public:
    // Icon 18, icon gap 6, side insets 2 × 8 and the 1-pixel border on each side.
    static constexpr double kButtonChromeWidth = 18 + 6 + 16 + 2;
    // Push-log buttons that view a report or ask the AI are at most this wide.
    static constexpr double kPushLogActionWidth = 98;

    // The ceiling of the label's width plus the button's chrome.
    static double minimumWidth(double labelWidth);

    // One width per button for a bar at most `maxWidth` wide with `gap`
    // between buttons. A primary button (index ≥ 0) takes at most half the
    // bar and the others share the rest in proportion to their minimums;
    // without one all share the whole width that way. `fixedPushLogWidth`
    // (optional, per button) caps a width at kPushLogActionWidth.
    static QList<double> widths(const QList<double> &minimums, int primaryIndex, double maxWidth, double gap,
                                const QList<bool> &fixedPushLogWidth = {});

    // `count` widths: each of `indices` gets its share of `width` in proportion
    // to its minimum (equal shares when they are all 0); the rest stay 0.
    static QList<double> distributeWidth(const QList<int> &indices, int count, const QList<double> &minimums,
                                         double width);
};

} // namespace tvr
