#pragma once

#include "design/tvr_palette.h"
#include "views_models/market/stock_chart_data.h"
#include "views_models/market/stock_chart_geometry.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <memory>
#include <optional>

class QPainter;

namespace tvr {

class StockChartState;

// Draws one frame of the market chart through QPainter, on any paint device
// (the Qt Quick item, a QImage in tests and benchmarks). Made anew for every
// state change; `shouldRepaint` tells whether a new one differs from the last.
class StockChartPainter
{
public:
    struct Inputs
    {
        StockChartMode mode = StockChartMode::Time;
        TvrPalette palette;
        std::shared_ptr<const StockChartData> data;
        // False while a suspended stock is shown in time mode: no line is drawn.
        bool showTimePoints = true;
        double previousClose = 0;
        double candleWidth = stock_chart::kDefaultCandleWidth;
        double firstVisibleIndex = std::nan("");
        std::optional<QPointF> hoverPosition;
        QString emptyText;
    };

    // Rise colour of candles and bars; the fall colour is the palette's success.
    static constexpr QRgb kRise = 0xFFD97757;

    // Colours the chart picks for itself, per theme. A line needs 3:1 on the
    // chart's surface and a label 4.5:1, so on the light surface the labels and
    // the averages take darker shades of the candles' hues. A moving average's
    // legend is written in its line's colour.
    struct SeriesColours
    {
        QColor riseText, fallText, ma5, ma10, ma30, averageLine, previousClose;
    };
    static SeriesColours seriesColours(const TvrPalette &palette);

    explicit StockChartPainter(Inputs inputs);
    static StockChartPainter fromState(const StockChartState &state, const TvrPalette &palette);

    const Inputs &inputs() const { return m_inputs; }
    void paint(QPainter *painter, QSizeF size) const;
    bool shouldRepaint(const StockChartPainter &old) const;

private:
    Inputs m_inputs;
};

} // namespace tvr
