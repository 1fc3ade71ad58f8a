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

    // Rise colour of candles, bars and labels; the fall colour is the palette's success.
    static constexpr QRgb kRise = 0xFFD97757;
    static constexpr QRgb kMa5 = 0xFFD78B22;
    static constexpr QRgb kMa10 = 0xFFD97757;
    static constexpr QRgb kMa30 = 0xFFC14F9A;
    static constexpr QRgb kAverageLine = 0xFFF09E46;

    explicit StockChartPainter(Inputs inputs);
    static StockChartPainter fromState(const StockChartState &state, const TvrPalette &palette);

    const Inputs &inputs() const { return m_inputs; }
    void paint(QPainter *painter, QSizeF size) const;
    bool shouldRepaint(const StockChartPainter &old) const;

private:
    Inputs m_inputs;
};

} // namespace tvr
