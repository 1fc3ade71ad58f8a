#pragma once

#include "views_models/market/stock_chart_data.h"
#include "views_models/market/stock_chart_geometry.h"
#include "views_models/market/stock_chart_input.h"

#include <QPointF>

#include <cmath>
#include <memory>
#include <optional>

namespace tvr {

// The candle a K-line tooltip describes, with the close before it (none for
// the oldest candle) and the pointer x that places the card.
struct KlineTooltipSelection
{
    KlinePoint point;
    std::optional<double> previousClose;
    double pointerX = 0;
    int index = 0;
};

struct KlineViewportMetrics
{
    double leftAxisWidth = 40;
    double maxFirstIndex = 0;
    double plotWidth = 1;
};

// The chart's state beyond its inputs: the prepared lists, the viewport
// (candle width, first visible index), the pinch memory and the crosshair.
// Plain C++ so the gesture maths runs headless; `availableWidth` is the
// painted canvas width.
class StockChartState
{
public:
    StockChartState();

    // Prepares again when the mode, the data's revision or point counts, the previous close
    // (NaN never equal) or the suspended flag changed; that returns the view
    // to the newest candle and clears the crosshair. True when it prepared.
    bool setInputs(StockChartMode mode, const StockChartInput &input, double previousClose, bool suspended);

    StockChartMode mode() const { return m_mode; }
    bool suspended() const { return m_suspended; }
    const StockChartData &data() const { return *m_data; }
    std::shared_ptr<const StockChartData> sharedData() const { return m_data; }
    const TimeTrendSeries &series() const { return m_series; }
    // The given previous close when positive, else the series' own.
    double effectivePreviousClose() const;
    bool hasData() const;
    bool showSuspended() const { return m_mode == StockChartMode::Time && m_suspended; }
    // "暂无行情" when there is nothing to draw and the stock is not suspended.
    QString emptyText() const;

    double candleWidth() const { return m_candleWidth; }
    double firstVisibleIndex() const { return m_firstVisibleIndex; }
    std::optional<QPointF> hoverPosition() const { return m_hoverPosition; }

    // Long-press start and move.
    void setHoverPosition(QPointF position) { m_hoverPosition = position; }
    // A tap inside clears the crosshair only in time mode.
    bool tapUp();
    bool clearHover();

    KlineViewportMetrics klineViewportMetrics(double candleWidth, double availableWidth,
                                              std::optional<double> firstVisibleIndex = std::nullopt) const;
    double maxFirstIndex(double availableWidth) const;

    // Horizontal drag; a positive delta (to the right) reveals older candles.
    bool panKlineViewport(double availableWidth, double delta);
    void scaleStart(double availableWidth, double focalX);
    // Keeps the candle under the focal point in place; needs two pointers.
    bool scaleUpdate(double availableWidth, double scale, double focalX, int pointerCount = 2);
    // A wheel event's angleDelta().y(): one zoom step per 120 units, gathered
    // across events; negative (towards the user) narrows the candles. False
    // when the chart does not take the event (time mode, no vertical delta).
    bool wheel(double availableWidth, int angleDeltaY);

    std::optional<KlineTooltipSelection> selectedKlineTooltip(double availableWidth) const;

private:
    void zoomStep(double availableWidth, double factor);

    StockChartMode m_mode = StockChartMode::Time;
    qint64 m_revision = -1;
    qsizetype m_timePointCount = 0;
    qsizetype m_klinePointCount = 0;
    double m_previousClose = 0;
    bool m_suspended = false;
    bool m_prepared = false;
    TimeTrendSeries m_series;
    std::shared_ptr<const StockChartData> m_data;

    double m_candleWidth = stock_chart::kDefaultCandleWidth;
    double m_firstVisibleIndex = std::nan("");
    double m_scaleStartCandleWidth = stock_chart::kDefaultCandleWidth;
    double m_scaleStartFirstIndex = std::nan("");
    double m_scaleFocalIndex = 0;
    std::optional<QPointF> m_hoverPosition;
    int m_wheelRemainder = 0;
};

} // namespace tvr
