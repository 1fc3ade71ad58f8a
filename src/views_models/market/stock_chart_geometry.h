#pragma once

#include "domain/models/kline_point.h"
#include "domain/models/time_trend_point.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

enum class StockChartMode { Time, Kline };

// Pure geometry shared by the chart's painter and its gestures. Everything is
// recomputed per paint or gesture from the prepared lists; nothing is cached.
// All lengths are logical pixels.
namespace stock_chart {

inline constexpr double kMinCandleWidth = 4;
inline constexpr double kMaxCandleWidth = 18;
inline constexpr double kDefaultCandleWidth = 8;
inline constexpr int kTimeSlots = 242;

// A closed value interval mapped onto the height of a rectangle.
struct ChartRange
{
    double min = 0;
    double max = 1;

    static ChartRange fromValues(double low, double high);
    // The volume axis: 0 up to the maximum (0-1 when that is not a positive number).
    static ChartRange fromZeroTo(double maximum);
    // The time-trend price axis, with the previous close exactly in the middle.
    static ChartRange fromCenteredTimeValues(double high, double low, double previousClose);

    double span() const;
    double mapY(const QRectF &rect, double value) const;
    bool operator==(const ChartRange &) const = default;
};

// The division of a canvas into the price plot, the volume plot and the label lines.
struct ChartLayout
{
    QRectF bounds;
    QRectF priceRect;
    double volumeLabelY = 0;
    QRectF volumeRect;
    double axisLabelY = 0;

    ChartLayout(QSizeF size, StockChartMode mode, std::optional<double> leftAxisWidthOverride = std::nullopt);

    static double defaultLeftAxisWidth(StockChartMode mode);
    static double plotWidthFor(StockChartMode mode, std::optional<double> leftAxisWidthOverride, double width);
    static double volumeHeight(QSizeF size);
};

// One candle the viewport shows; `slot` is in candle units from the first
// visible index (fractional and negative for a partly shown leftmost candle).
struct VisibleKlinePoint
{
    int index = 0;
    KlinePoint point;
    double slot = 0;
};

// The candles a viewport covers: s ... e - 1 of the prepared list.
struct KlineSpan
{
    int count = 1;          // candles that fit the plot
    double maxFirstIndex = 0;
    double firstIndex = 0;  // effective, NaN resolved and clamped
    int start = 0;
    int end = 0;
};

int klineVisibleCount(double plotWidth, double candleWidth);
// `firstVisibleIndex` NaN follows the newest candle.
KlineSpan klineSpan(int candleCount, double plotWidth, double candleWidth, double firstVisibleIndex);
QList<VisibleKlinePoint> visibleKline(const QList<KlinePoint> &points, double plotWidth, double candleWidth,
                                      double firstVisibleIndex);
bool shouldSpreadKline(const QRectF &rect, int visibleCount, double candleWidth);
double klineX(const QRectF &rect, int visibleCount, double slot, double candleWidth);
// Position in `visible` of the candle whose centre is nearest to x (first wins a tie); -1 when empty.
int nearestVisibleKlinePoint(const QRectF &rect, const QList<VisibleKlinePoint> &visible, double x,
                             double candleWidth);

// 0-241 for the trading minutes (the lunch break takes no room), else the fallback clamped.
int timeSlotIndex(const QString &label, int fallbackIndex);
double timeX(const QRectF &rect, double slot);
int nearestTimePointIndex(const QList<TimeTrendPoint> &points, const QRectF &rect, double x);

ChartRange klinePriceRange(const QList<VisibleKlinePoint> &visible);
// `fromValues` of the smallest low and largest high of points start ... end - 1.
ChartRange klinePriceRange(const QList<KlinePoint> &points, int start, int end);
QStringList axisLabels(const ChartRange &range, int count);
// The time chart's three percent labels (top, middle, bottom) against the previous close.
QStringList percentAxisLabels(const ChartRange &range, double previousClose);

// The places a time-chart axis label of `row` (0 top, 1 the previous close,
// 2 bottom) may take, best first: the glyph boxes of a label `width` wide at
// `x`, each beside its grid line with a pixel of air; inside the plot first,
// then on the grid line's other side (outside the plot for the top and bottom
// rows, where the caller decides whether there is room).
QList<QRectF> timeAxisLabelBoxes(const QRectF &priceRect, int row, double x, double width);
// Whether a polyline passes through a box (its edges included).
bool polylineCrossesBox(const QPolygonF &line, const QRectF &box);

// Text of the chart is measured and painted with this font.
QFont chartFont(double nominalSize, int weight = 500);
const QFontMetricsF &chartFontMetrics(double nominalSize, int weight = 500);
double measureText(const QString &text, double nominalSize, int weight = 500);
// Height of one line of chart text; the painter centres the text in it.
double chartLineHeight(double nominalSize);

// The MA legend's row at the top of the K-line price plot: its top, and the
// highest top an extreme's label box may have so that their glyphs never meet
// (with a pixel of air).
inline constexpr double kMaLegendInset = 2;
double maLegendBottom(const QRectF &priceRect);

// The label of the visible high or low: a 12 px leader from the extreme toward
// the plot's middle and the text 3 px past its end, above the leader for the
// high and below it for the low. A label that would leave the plot flips to the
// other side of its leader; none ever reaches above `reservedTop` (the legend's
// band), whatever the plot's height.
struct ExtremaLabelPlacement
{
    QLineF leader;
    QRectF text;
};
ExtremaLabelPlacement placeExtremaLabel(const QRectF &priceRect, QPointF extreme, QSizeF textSize, bool high,
                                        double reservedTop);
// Widest of the five axis labels + 4, within 28-64.
double calculateKlineLeftAxisWidth(const ChartRange &range);
// The K-line layout refined twice by the left axis width its visible candles need.
ChartLayout resolveKlineLayout(QSizeF size, const QList<KlinePoint> &points, double candleWidth,
                               double firstVisibleIndex);
// The same two passes without a canvas (the gestures' view of the painted frame).
double klineLeftAxisWidthForGesture(StockChartMode mode, const QList<KlinePoint> &points, double firstVisibleIndex,
                                    double candleWidth, double availableWidth);

double calculateRightAnchoredFirstVisibleIndex(double first, double oldMax, double newMax);
double focalVisibleOffset(double candleWidth, double leftAxisWidth, double focalX, double plotWidth);

} // namespace stock_chart
} // namespace tvr
