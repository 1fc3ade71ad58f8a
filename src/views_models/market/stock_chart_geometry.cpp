/*
 * Computes where things on the chart go: value ranges, plot rectangles, candle and minute
 * positions, label boxes, and the way back from a pointer's x to a candle or minute. A forward
 * mapping and its inverse must change together, or the pointer picks something other than what is
 * painted. A K-line frame runs from the layout to the visible span, to its price range, to the
 * axis width, which feeds back into the layout. The one lasting state is a per-thread font cache
 * behind the text measurements.
 */
#include "views_models/market/stock_chart_geometry.h"

#include "design/tvr_screen_util.h"
#include "design/tvr_typography.h"
#include "views_models/market/stock_chart_format.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tvr::stock_chart {

namespace {

constexpr double kEpsilon = 0.000001;

bool finite(double v)
{
    return std::isfinite(v);
}

// std::clamp with a NaN value gives NaN; the chart treats NaN as the low end.
double clampValue(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, std::max(low, high));
}

double clampedLabelWidth(const ChartRange &range)
{
    return calculateKlineLeftAxisWidth(range);
}

} // namespace

ChartRange ChartRange::fromValues(double low, double high)
{
    // Scanning no candles leaves the starting infinities, which end here as the range 0-1.
    if (!finite(low) || !finite(high))
        return {0, 1};
    const double span = high - low;
    // An 8% margin keeps the extremes off the plot's edges: 10 to 20 becomes 9.2 to 20.8.
    if (std::abs(span) >= kEpsilon)
        return {low - 0.08 * span, high + 0.08 * span};
    // A flat range still needs height: 50 gives 49 to 51, and 0.5 gives -0.5 to 1.5.
    const double pad = std::abs(high) >= 1 ? std::abs(high) * 0.02 : 1;
    return {low - pad, high + pad};
}

ChartRange ChartRange::fromZeroTo(double maximum)
{
    if (!finite(maximum) || maximum <= 0)
        return {0, 1};
    return {0, maximum};
}

ChartRange ChartRange::fromCenteredTimeValues(double high, double low, double previousClose)
{
    if (!finite(high) || !finite(low))
        return {0, 1};
    if (finite(previousClose) && previousClose > 0) {
        // The larger distance from the close is used on both sides: a close of 10 with a high of
        // 10.5 and a low of 9.8 gives 9.5 to 10.5.
        double half = std::max(std::abs(high - previousClose), std::abs(previousClose - low));
        if (half < kEpsilon)
            half = std::max(std::abs(previousClose) * 0.01, 0.01);
        return {previousClose - half, previousClose + half};
    }
    return fromValues(low, high);
}

double ChartRange::span() const
{
    return std::max(max - min, kEpsilon);
}

double ChartRange::mapY(const QRectF &rect, double value) const
{
    // Screen y grows downward, so min lands on the bottom edge and max on the top. Values outside
    // the range are not clamped and map outside the rectangle.
    return rect.bottom() - (value - min) / span() * rect.height();
}

ChartLayout::ChartLayout(QSizeF size, StockChartMode mode, std::optional<double> leftAxisWidthOverride)
{
    const double w = size.width();
    const double h = size.height();
    const double left = leftAxisWidthOverride.value_or(defaultLeftAxisWidth(mode));
    const double plot = plotWidthFor(mode, leftAxisWidthOverride, w);
    const double volume = volumeHeight(size);
    // The price plot gets what the fixed rows and the volume plot leave, at least 48. At height
    // 300 the volume plot takes 66 and the price plot 178, so they span 208-274 and 10-188, and
    // the axis labels start at 282.
    const double price = std::max(48.0, h - 10 - 22 - volume - 24);
    bounds = QRectF(0, 0, w, h);
    priceRect = QRectF(left, 10, plot, price);
    volumeLabelY = 10 + price + 4;
    volumeRect = QRectF(left, 10 + price + 20, plot, volume);
    axisLabelY = h - 18;
}

double ChartLayout::defaultLeftAxisWidth(StockChartMode mode)
{
    return mode == StockChartMode::Time ? 4 : 40;
}

double ChartLayout::plotWidthFor(StockChartMode mode, std::optional<double> leftAxisWidthOverride, double width)
{
    // At least 1, since nearestTimePointIndex divides by the plot's width.
    // klineLeftAxisWidthForGesture repeats this formula, so both have to change together.
    return std::max(1.0, width - leftAxisWidthOverride.value_or(defaultLeftAxisWidth(mode)) - 4);
}

double ChartLayout::volumeHeight(QSizeF size)
{
    return std::clamp(size.height() * 0.22, 40.0, 68.0);
}

int klineVisibleCount(double plotWidth, double candleWidth)
{
    if (!finite(plotWidth) || !finite(candleWidth) || candleWidth <= 0)
        return 1;
    const double count = std::floor(plotWidth / candleWidth);
    if (count >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max() / 2;
    return std::max(1, int(count));
}

KlineSpan klineSpan(int candleCount, double plotWidth, double candleWidth, double firstVisibleIndex)
{
    KlineSpan span;
    span.count = klineVisibleCount(plotWidth, candleWidth);
    span.maxFirstIndex = std::max(0, candleCount - span.count);
    span.firstIndex = std::isnan(firstVisibleIndex) ? span.maxFirstIndex
                                                     : clampValue(firstVisibleIndex, 0, span.maxFirstIndex);
    span.start = std::clamp(int(std::floor(span.firstIndex)), 0, candleCount);
    // Two more than fit, for the candles cut at the left and right edges: a first index of 10.5
    // with 44 fitting covers 10 to 55. The sum is made in 64 bits because count can come near the
    // int limit.
    span.end = int(std::min<qint64>(candleCount, qint64(span.start) + span.count + 2));
    return span;
}

QList<VisibleKlinePoint> visibleKline(const QList<KlinePoint> &points, double plotWidth, double candleWidth,
                                      double firstVisibleIndex)
{
    const KlineSpan span = klineSpan(int(points.size()), plotWidth, candleWidth, firstVisibleIndex);
    QList<VisibleKlinePoint> visible;
    visible.reserve(std::max(0, span.end - span.start));
    for (int i = span.start; i < span.end; ++i)
        visible.append({i, points.at(i), i - span.firstIndex});
    return visible;
}

bool shouldSpreadKline(const QRectF &rect, int visibleCount, double candleWidth)
{
    return visibleCount > 0 && visibleCount * candleWidth < 0.72 * rect.width();
}

double klineX(const QRectF &rect, int visibleCount, double slot, double candleWidth)
{
    // Spread candles get equal gaps, the plot's edges included: three in a plot 400 wide sit at
    // 100, 200 and 300.
    if (shouldSpreadKline(rect, visibleCount, candleWidth))
        return rect.left() + rect.width() * (slot + 1) / (visibleCount + 1);
    return rect.left() + slot * candleWidth + candleWidth / 2;
}

int nearestVisibleKlinePoint(const QRectF &rect, const QList<VisibleKlinePoint> &visible, double x,
                             double candleWidth)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    const int n = int(visible.size());
    for (int i = 0; i < n; ++i) {
        const double distance = std::abs(klineX(rect, n, visible.at(i).slot, candleWidth) - x);
        // The best < 0 test takes the first candle even for a NaN distance, so a list with candles
        // doesn't return -1.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int timeSlotIndex(const QString &label, int fallbackIndex)
{
    const int fallback = std::clamp(fallbackIndex, 0, kTimeSlots - 1);
    QString text = label.trimmed();
    text.remove(QLatin1Char(':'));
    if (text.size() != 4)
        return fallback;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fallback;
    }
    // Slots run on across lunch: 09:30 is minute 570 and slot 0, 11:30 is 690 and slot 120, 13:00
    // is 780 and slot 121, 15:00 is 900 and slot 241.
    const int minutes = text.left(2).toInt() * 60 + text.mid(2).toInt();
    if (minutes >= 570 && minutes <= 690)
        return minutes - 570;
    if (minutes >= 780 && minutes <= 900)
        return minutes - 659;
    return fallback;
}

double timeX(const QRectF &rect, double slot)
{
    return rect.left() + rect.width() * slot / (kTimeSlots - 1);
}

int nearestTimePointIndex(const QList<TimeTrendPoint> &points, const QRectF &rect, double x)
{
    // An empty list also gives 0, so the caller must check for points before using the index.
    if (points.size() < 2)
        return 0;
    const double raw = std::round((x - rect.left()) / rect.width() * (kTimeSlots - 1));
    const int target = int(clampValue(raw, 0, kTimeSlots - 1));
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < points.size(); ++i) {
        // Points are compared by their slot, not their list position, because minutes can be
        // missing from the list.
        const int distance = std::abs(timeSlotIndex(points.at(i).label, i) - target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

ChartRange klinePriceRange(const QList<KlinePoint> &points, int start, int end)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (int i = start; i < end; ++i) {
        low = std::min(low, points.at(i).low);
        high = std::max(high, points.at(i).high);
    }
    return ChartRange::fromValues(low, high);
}

ChartRange klinePriceRange(const QList<VisibleKlinePoint> &visible)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const VisibleKlinePoint &v : visible) {
        low = std::min(low, v.point.low);
        high = std::max(high, v.point.high);
    }
    return ChartRange::fromValues(low, high);
}

QStringList axisLabels(const ChartRange &range, int count)
{
    QStringList labels;
    if (count < 2)
        return {formatPrice(range.max)};
    for (int k = 0; k < count; ++k)
        labels.append(formatPrice(range.max - k * range.span() / (count - 1)));
    return labels;
}

QStringList percentAxisLabels(const ChartRange &range, double previousClose)
{
    QStringList labels;
    // previousClose is the divisor and must not be 0. A range of 9.5 to 10.5 around 10 gives
    // +5.00%, +0.00% and -5.00%.
    for (int k = 0; k < 3; ++k)
        labels.append(formatPercentLabel((range.max - k * range.span() / 2 - previousClose) / previousClose * 100));
    return labels;
}

namespace {

// Fonts and metrics by resolved pixel size and weight: every paint and gesture
// measures the axis labels again, and building a font each time is most of it.
struct ChartFontEntry
{
    QFont font;
    QFontMetricsF metrics;
};

const ChartFontEntry &chartFontEntry(double nominalSize, int weight)
{
    // One cache per thread needs no lock. The shared pointer keeps an entry at its address when
    // the hash grows, so metrics references handed out earlier stay valid; maLegendBottom holds
    // two at once.
    thread_local QHash<quint64, std::shared_ptr<ChartFontEntry>> cache;
    const double pixels = TvrScreenUtil::instance().fontValue(nominalSize);
    // Size in thousandths of a pixel above the low 16 bits, weight inside them. The size is taken
    // after scaling, so a new scale makes new entries.
    const quint64 key = (quint64(std::llround(pixels * 1000)) << 16) | quint64(weight & 0xffff);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        const QFont font = TvrTypography::font(pixels, weight);
        it = cache.insert(key, std::make_shared<ChartFontEntry>(ChartFontEntry{font, QFontMetricsF(font)}));
    }
    return **it;
}

} // namespace

QFont chartFont(double nominalSize, int weight)
{
    return chartFontEntry(nominalSize, weight).font;
}

const QFontMetricsF &chartFontMetrics(double nominalSize, int weight)
{
    return chartFontEntry(nominalSize, weight).metrics;
}

double measureText(const QString &text, double nominalSize, int weight)
{
    return chartFontEntry(nominalSize, weight).metrics.horizontalAdvance(text);
}

double chartLineHeight(double nominalSize)
{
    return TvrScreenUtil::instance().fontValue(nominalSize) * 1.1;
}

double maLegendBottom(const QRectF &priceRect)
{
    // Text is centred in its line box; a CJK font's ascent and descent reach past
    // it. The legend (600) reaches down so far, the label (700) up from its box.
    const double line = chartLineHeight(10);
    const QFontMetricsF &legend = chartFontMetrics(10, 600);
    const QFontMetricsF &label = chartFontMetrics(10, 700);
    // With a line of 11 and glyphs 15 high, the legend ends 13 below its box top and the label
    // starts 2 above its own, so the result is the plot's top + 18.
    const double legendBottom = std::max(line, (line + legend.ascent() + legend.descent()) / 2);
    const double labelOverhang = std::max(0.0, (label.ascent() + label.descent() - line) / 2);
    return priceRect.top() + kMaLegendInset + legendBottom + labelOverhang + 1;
}

QList<QRectF> timeAxisLabelBoxes(const QRectF &priceRect, int row, double x, double width)
{
    const QFontMetricsF &metrics = chartFontMetrics(10);
    const double height = metrics.ascent() + metrics.descent();
    const double gap = 2;
    const double lineY = priceRect.top() + row * priceRect.height() / 2;
    const QRectF above(x, lineY - gap - height, width, height);
    const QRectF below(x, lineY + gap, width, height);
    if (row == 0)
        return {below, above};
    return {above, below};
}

bool polylineCrossesBox(const QPolygonF &line, const QRectF &box)
{
    const auto within = [&](double lo, double hi) { return hi >= box.top() && lo <= box.bottom(); };
    if (line.size() == 1)
        return box.contains(line.first());
    for (qsizetype i = 1; i < line.size(); ++i) {
        QPointF a = line.at(i - 1);
        QPointF b = line.at(i);
        if (a.x() > b.x())
            std::swap(a, b);
        const double left = std::max(a.x(), box.left());
        const double right = std::min(b.x(), box.right());
        if (left > right)
            continue;
        // A nearly vertical segment has no usable slope; its whole height is tested instead of
        // dividing by almost 0.
        if (b.x() - a.x() < 1e-9) {
            if (within(std::min(a.y(), b.y()), std::max(a.y(), b.y())))
                return true;
            continue;
        }
        const auto yAt = [&](double x) { return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()); };
        // Only the part of the segment within the box's width counts: from (0,0) to (10,10), a box
        // spanning x 4-6 and y 7-9 sees y run from 4 to 6 and is missed.
        const double y1 = yAt(left);
        const double y2 = yAt(right);
        if (within(std::min(y1, y2), std::max(y1, y2)))
            return true;
    }
    return false;
}

ExtremaLabelPlacement placeExtremaLabel(const QRectF &priceRect, QPointF extreme, QSizeF textSize, bool high,
                                        double reservedTop)
{
    const double x = extreme.x();
    const double y = extreme.y();
    const double w = textSize.width();
    const double h = textSize.height();
    const bool pointsRight = x < priceRect.center().x();
    const QLineF leader(x, y, pointsRight ? x + 12 : x - 12, y);
    const double textX = clampValue(pointsRight ? x + 15 : x - 15 - w, priceRect.left(), priceRect.right() - w);

    const double above = y - 3 - h;
    const double below = y + 3;
    const double lowest = priceRect.bottom() - h;
    double top = high ? above : below;
    // The flip comes before the clamp, which alone would push the text across its leader. With a
    // plot bottom of 188 and text 11 high, a low at 180 would start at 183, past 177, and goes to
    // 166.
    if (high && top < reservedTop)
        top = below;
    else if (!high && top > lowest)
        top = above;
    // The legend's band wins over the plot's bottom in a plot too short for both.
    top = std::max(reservedTop, std::min(top, lowest));
    return {leader, QRectF(textX, top, w, h)};
}

double calculateKlineLeftAxisWidth(const ChartRange &range)
{
    double widest = 0;
    // Five labels, as the painter's K-line axis draws; measuring another number could miss the
    // widest one.
    for (const QString &label : axisLabels(range, 5))
        widest = std::max(widest, measureText(label, 10));
    return std::clamp(widest + 4, 28.0, 64.0);
}

ChartLayout resolveKlineLayout(QSizeF size, const QList<KlinePoint> &points, double candleWidth,
                               double firstVisibleIndex)
{
    ChartLayout layout(size, StockChartMode::Kline);
    if (points.isEmpty())
        return layout;
    QList<VisibleKlinePoint> visible = visibleKline(points, layout.priceRect.width(), candleWidth, firstVisibleIndex);
    if (visible.isEmpty())
        return layout;
    // Axis width, plot width and visible candles depend on each other. The first pass measures
    // with the default axis, the second with the refined one, and the fixed count ends the loop
    // even if the widths keep switching.
    for (int pass = 0; pass < 2; ++pass) {
        layout = ChartLayout(size, StockChartMode::Kline, clampedLabelWidth(klinePriceRange(visible)));
        if (pass == 1)
            break;
        visible = visibleKline(points, layout.priceRect.width(), candleWidth, firstVisibleIndex);
        if (visible.isEmpty())
            break;
    }
    return layout;
}

double klineLeftAxisWidthForGesture(StockChartMode mode, const QList<KlinePoint> &points, double firstVisibleIndex,
                                    double candleWidth, double availableWidth)
{
    if (mode != StockChartMode::Kline || points.isEmpty())
        return ChartLayout::defaultLeftAxisWidth(mode);
    double axis = ChartLayout::defaultLeftAxisWidth(mode);
    for (int pass = 0; pass < 2; ++pass) {
        const double plot = std::max(1.0, availableWidth - axis - 4);
        // Indices are enough here, so no candles are copied. The starting width and number of
        // passes must match resolveKlineLayout, or gestures would assume another plot width.
        const KlineSpan span = klineSpan(int(points.size()), plot, candleWidth, firstVisibleIndex);
        if (span.start >= span.end)
            break;
        axis = clampedLabelWidth(klinePriceRange(points, span.start, span.end));
    }
    return axis;
}

double calculateRightAnchoredFirstVisibleIndex(double first, double oldMax, double newMax)
{
    const double oldLimit = finite(oldMax) ? std::max(0.0, oldMax) : 0;
    const double newLimit = finite(newMax) ? std::max(0.0, newMax) : 0;
    const double from = finite(first) ? clampValue(first, 0, oldLimit) : oldLimit;
    // Keeps the distance from the newest candle: at 50 of 56 the view is 6 from the end, so a new
    // limit of 60 gives 54. A first index that isn't finite counts as the end.
    return clampValue(newLimit - (oldLimit - from), 0, newLimit);
}

double focalVisibleOffset(double candleWidth, double leftAxisWidth, double focalX, double plotWidth)
{
    const double x = clampValue(focalX - leftAxisWidth, 0, plotWidth);
    // Inverts the packed form of klineX: with an axis of 40 and candles 8 wide, x 200 is 160 into
    // the plot and (160 - 4) / 8 = 19.5 candles from the first index.
    return clampValue((x - candleWidth / 2) / candleWidth, 0, std::max(0.0, plotWidth / candleWidth));
}

} // namespace tvr::stock_chart
