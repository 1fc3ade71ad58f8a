/*
 * Splits a button bar's width among its buttons in proportion to their minimums. widths() sets a
 * primary button's share first, when there is one, and lets distributeWidth() divide the rest. The
 * push-log cap runs last, so width it frees is not shared out again.
 */
#include "views_models/feed/feed_action_bar_layout.h"

#include <algorithm>
#include <cmath>

namespace tvr {

double FeedActionBarLayout::minimumWidth(double labelWidth)
{
    return std::ceil(std::max(labelWidth, 0.0)) + kButtonChromeWidth;
}

QList<double> FeedActionBarLayout::distributeWidth(const QList<int> &indices, int count,
                                                   const QList<double> &minimums, double width)
{
    QList<double> result(std::max(count, 0), 0.0);
    if (indices.isEmpty())
        return result;
    const auto minimumAt = [&](int i) { return i >= 0 && i < minimums.size() ? minimums.at(i) : 0.0; };
    double total = 0;
    for (int i : indices)
        total += minimumAt(i);
    for (int i : indices) {
        if (i < 0 || i >= count)
            continue;
        // Minimums 60 and 40 in a width of 200 give 120 and 80; in 50 they give 30 and 20. A zero
        // total cannot be divided by, hence the equal shares.
        result[i] = total != 0 ? minimumAt(i) * width / total : width / indices.size();
    }
    return result;
}

QList<double> FeedActionBarLayout::widths(const QList<double> &minimums, int primaryIndex, double maxWidth,
                                          double gap, const QList<bool> &fixedPushLogWidth)
{
    const int n = int(minimums.size());
    // Three buttons have two gaps: maxWidth 320 with gap 10 leaves 300.
    const double available = std::max(maxWidth - std::max(n - 1, 0) * gap, 0.0);
    QList<double> result;
    if (primaryIndex < 0 || primaryIndex >= n) {
        QList<int> all;
        for (int i = 0; i < n; ++i)
            all << i;
        result = distributeWidth(all, n, minimums, available);
    } else {
        QList<int> others;
        double othersMinimum = 0;
        for (int i = 0; i < n; ++i) {
            if (i == primaryIndex)
                continue;
            others << i;
            othersMinimum += minimums.at(i);
        }
        // With 300 available of 320, others needing 180 leave the primary 120; others needing 100
        // let it reach its limit of 160 and share 140.
        const double primaryWidth = std::min(maxWidth * 0.5, std::max(available - othersMinimum, 0.0));
        result = distributeWidth(others, n, minimums, available - primaryWidth);
        result[primaryIndex] = primaryWidth;
    }
    for (int i = 0; i < n && i < fixedPushLogWidth.size(); ++i) {
        if (fixedPushLogWidth.at(i))
            result[i] = std::min(result.at(i), kPushLogActionWidth);
    }
    return result;
}

} // namespace tvr
