/*
 * Keeps the market chart's prepared data together with its viewport and crosshair, and turns drag,
 * pinch and wheel input into a new candle width and first visible index. setInputs fills the data
 * that the other methods read, and gestures then move the view within limits taken from
 * klineViewportMetrics. A first visible index of NaN means that no position has been chosen yet,
 * and the gesture code reads it as the newest end. Canvas width is not stored, so callers pass the
 * current one to the methods that need it.
 */
#include "views_models/market/stock_chart_state.h"

#include <algorithm>
#include <limits>

namespace tvr {

using namespace stock_chart;

namespace {

constexpr int kWheelStep = 120;

bool sameCloses(double a, double b)
{
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

} // namespace

// Starts with an empty data object so that data() and hasData() can dereference the pointer before
// the first setInputs.
StockChartState::StockChartState()
    : m_data(std::make_shared<StockChartData>())
{
}

bool StockChartState::setInputs(StockChartMode mode, const StockChartInput &input, double previousClose,
                                bool suspended)
{
    // Compares the revision and the point counts, not the points themselves, so a point edited in
    // place needs a new revision to be noticed.
    const bool unchanged = m_prepared && mode == m_mode && input.revision == m_revision
                           && input.series.points.size() == m_timePointCount
                           && input.klinePoints.size() == m_klinePointCount
                           && sameCloses(previousClose, m_previousClose) && suspended == m_suspended;
    if (unchanged)
        return false;
    const bool wasPrepared = m_prepared;
    m_mode = mode;
    m_revision = input.revision;
    m_timePointCount = input.series.points.size();
    m_klinePointCount = input.klinePoints.size();
    m_previousClose = previousClose;
    m_suspended = suspended;
    m_series = input.series;
    // Builds a new object rather than changing the old one, so holders of an earlier sharedData()
    // pointer keep a consistent set of points.
    m_data = std::make_shared<const StockChartData>(StockChartData::prepare(input.series, input.klinePoints));
    m_prepared = true;
    // The first preparation leaves the index and crosshair alone; later ones reset both, while the
    // candle width survives them all.
    if (wasPrepared) {
        m_firstVisibleIndex = std::nan("");
        m_hoverPosition.reset();
    }
    m_wheelRemainder = 0;
    return true;
}

double StockChartState::effectivePreviousClose() const
{
    // NaN also fails this comparison and falls back to the series.
    return m_previousClose > 0 ? m_previousClose : m_series.previousClose;
}

bool StockChartState::hasData() const
{
    return m_mode == StockChartMode::Kline ? !m_data->klinePoints.isEmpty() : !m_data->timePoints.isEmpty();
}

QString StockChartState::emptyText() const
{
    return showSuspended() || hasData() ? QString() : QStringLiteral("暂无行情");
}

bool StockChartState::tapUp()
{
    // In K-line mode the short circuit leaves the crosshair in place and returns false.
    return m_mode == StockChartMode::Time && clearHover();
}

bool StockChartState::clearHover()
{
    if (!m_hoverPosition)
        return false;
    m_hoverPosition.reset();
    return true;
}

// Axis width comes first because the plot gets what it leaves: 400 wide with a 40 axis gives a
// plot of 356. With 200 candles and 50 visible the last allowed first index is 150; when all fit
// it is 0, which keeps the callers' clamps valid.
KlineViewportMetrics StockChartState::klineViewportMetrics(double candleWidth, double availableWidth,
                                                           std::optional<double> firstVisibleIndex) const
{
    KlineViewportMetrics metrics;
    const double first = firstVisibleIndex.value_or(m_firstVisibleIndex);
    metrics.leftAxisWidth =
        klineLeftAxisWidthForGesture(m_mode, m_data->klinePoints, first, candleWidth, availableWidth);
    metrics.plotWidth = std::max(1.0, availableWidth - metrics.leftAxisWidth - 4);
    metrics.maxFirstIndex =
        std::max(0, int(m_data->klinePoints.size()) - klineVisibleCount(metrics.plotWidth, candleWidth));
    return metrics;
}

double StockChartState::maxFirstIndex(double availableWidth) const
{
    if (m_mode != StockChartMode::Kline)
        return 0;
    return klineViewportMetrics(m_candleWidth, availableWidth).maxFirstIndex;
}

bool StockChartState::panKlineViewport(double availableWidth, double delta)
{
    if (m_mode != StockChartMode::Kline || delta == 0 || !std::isfinite(delta) || m_data->klinePoints.isEmpty())
        return false;
    const double maximum = maxFirstIndex(availableWidth);
    const double from = std::isnan(m_firstVisibleIndex) ? maximum : m_firstVisibleIndex;
    // Converts pixels to candles: at index 100 and width 8, a delta of 40 moves to 95. The result
    // is a plain number even at the newest end, so NaN does not come back until the next reset.
    m_firstVisibleIndex = std::clamp(from - delta / m_candleWidth, 0.0, maximum);
    return true;
}

void StockChartState::scaleStart(double availableWidth, double focalX)
{
    m_scaleStartCandleWidth = m_candleWidth;
    if (m_mode != StockChartMode::Kline)
        return;
    const KlineViewportMetrics metrics = klineViewportMetrics(m_candleWidth, availableWidth);
    m_scaleStartFirstIndex = std::isnan(m_firstVisibleIndex) ? metrics.maxFirstIndex : m_firstVisibleIndex;
    // Remembers which fractional index lies under the fingers; scaleUpdate solves for the first
    // index that puts it back there.
    m_scaleFocalIndex = m_scaleStartFirstIndex
                        + focalVisibleOffset(m_scaleStartCandleWidth, metrics.leftAxisWidth, focalX, metrics.plotWidth);
}

bool StockChartState::scaleUpdate(double availableWidth, double scale, double focalX, int pointerCount)
{
    if (m_mode != StockChartMode::Kline || pointerCount < 2 || !std::isfinite(scale))
        return false;
    // The scale applies to the width saved by scaleStart, not to the last update's, so successive
    // updates do not compound.
    const double width = std::clamp(m_scaleStartCandleWidth * scale, kMinCandleWidth, kMaxCandleWidth);
    const double startFirst = std::isnan(m_scaleStartFirstIndex) ? maxFirstIndex(availableWidth) : m_scaleStartFirstIndex;
    const KlineViewportMetrics metrics = klineViewportMetrics(width, availableWidth, startFirst);
    m_candleWidth = width;
    // If the focal index is 120 and its offset shrinks from 20 to 10 as candles widen, the first
    // index goes from 100 to 110. The clamp lets the focal candle drift at either end of the data.
    const double first =
        m_scaleFocalIndex - focalVisibleOffset(width, metrics.leftAxisWidth, focalX, metrics.plotWidth);
    m_firstVisibleIndex = std::clamp(first, 0.0, metrics.maxFirstIndex);
    return true;
}

bool StockChartState::wheel(double availableWidth, int angleDeltaY)
{
    if (m_mode != StockChartMode::Kline || angleDeltaY == 0)
        return false;
    // A turn back starts a fresh step instead of paying off the other way's rest.
    if ((m_wheelRemainder > 0 && angleDeltaY < 0) || (m_wheelRemainder < 0 && angleDeltaY > 0))
        m_wheelRemainder = 0;
    // A delta of -300 makes two narrowing steps and leaves -60 for the next event; smaller deltas
    // zoom nothing yet but still count as taken.
    m_wheelRemainder += angleDeltaY;
    while (m_wheelRemainder <= -kWheelStep) {
        zoomStep(availableWidth, 0.9);
        m_wheelRemainder += kWheelStep;
    }
    while (m_wheelRemainder >= kWheelStep) {
        zoomStep(availableWidth, 1.1);
        m_wheelRemainder -= kWheelStep;
    }
    return true;
}

void StockChartState::zoomStep(double availableWidth, double factor)
{
    if (m_data->klinePoints.isEmpty()) {
        m_candleWidth = std::clamp(m_candleWidth * factor, kMinCandleWidth, kMaxCandleWidth);
        return;
    }
    const double max0 = maxFirstIndex(availableWidth);
    // The stored index can exceed the limit after the canvas has grown, so it is brought into
    // range before anchoring.
    const double first0 = std::clamp(std::isnan(m_firstVisibleIndex) ? max0 : m_firstVisibleIndex, 0.0, max0);
    const double width = std::clamp(m_candleWidth * factor, kMinCandleWidth, kMaxCandleWidth);
    // The limit depends on the axis width, which is worked out from the first index, itself set by
    // the limit. A first pass estimates the index, a second takes the limit there, and the final
    // index is derived again from the starting values.
    const double max1 = klineViewportMetrics(width, availableWidth, first0).maxFirstIndex;
    const double anchored = calculateRightAnchoredFirstVisibleIndex(first0, max0, max1);
    const double max2 = klineViewportMetrics(width, availableWidth, anchored).maxFirstIndex;
    m_candleWidth = width;
    m_firstVisibleIndex = calculateRightAnchoredFirstVisibleIndex(first0, max0, max2);
}

std::optional<KlineTooltipSelection> StockChartState::selectedKlineTooltip(double availableWidth) const
{
    const QList<KlinePoint> &points = m_data->klinePoints;
    if (!m_hoverPosition || m_mode != StockChartMode::Kline || points.isEmpty())
        return std::nullopt;
    const KlineViewportMetrics metrics = klineViewportMetrics(m_candleWidth, availableWidth);
    const KlineSpan span = klineSpan(int(points.size()), metrics.plotWidth, m_candleWidth, m_firstVisibleIndex);
    if (span.start >= span.end)
        return std::nullopt;
    // Only x matters for the search, so the height is a dummy 1.
    const QRectF plot(metrics.leftAxisWidth, 0, metrics.plotWidth, 1);
    const int n = span.end - span.start;
    int best = span.start;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = span.start; i < span.end; ++i) {
        const double distance = std::abs(klineX(plot, n, i - span.firstIndex, m_candleWidth) - m_hoverPosition->x());
        // The strict comparison gives a tie to the older candle.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    KlineTooltipSelection selection;
    selection.point = points.at(best);
    // Reads the full list, so the leftmost visible candle still finds its predecessor off screen.
    if (best > 0)
        selection.previousClose = points.at(best - 1).close;
    selection.pointerX = m_hoverPosition->x();
    selection.index = best;
    return selection;
}

} // namespace tvr
