#pragma once

#include "design/tvr_palette.h"
#include "domain/models/prepared_chart_options.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace tvr {

// The cell grid inside the heat map's chart area.
struct HeatMapLayout
{
    QRectF plotRect;
    double cellWidth = 1;
    double cellHeight = 1;
    double xLabelReserve = 26;

    static HeatMapLayout resolve(QSizeF area, const QStringList &xLabels, const QStringList &yLabels);
    QRectF cellRect(int column, int row) const;
    static double maxLabelWidth(const QStringList &labels);
};

QColor heatMapColor(const QList<QRgb> &scale, double value, double max, double min);
QString formatHeatMapNumber(double value);
// Body text on light fills, white on dark ones.
bool heatMapLabelIsDark(QColor fill);

// Paints the heat map (grid, labels, colour bar; hover and tooltip over it) through QPainter.
class HeatMapChartPainter
{
public:
    static constexpr double kVisualMapGap = 8;
    static constexpr double kVisualMapHeight = 34;
    static constexpr double kTooltipWidth = 132;
    static constexpr double kTooltipHeight = 66;
    // Axis labels closer than this are thinned to every few.
    static constexpr double kSmallestLabelPitch = 6;

    struct Inputs
    {
        const PreparedHeatMapOptions *options = nullptr;
        TvrPalette palette;
        std::optional<HeatMapChartCell> activeCell;
        std::optional<QPointF> pointer;
    };

    // The chart area: the whole size less the colour bar when there is one.
    static QSizeF chartArea(const PreparedHeatMapOptions &options, QSizeF size);
    // The first cell at the grid position under a point of the chart area.
    static std::optional<HeatMapChartCell> cellAt(const PreparedHeatMapOptions &options, QSizeF area, QPointF point,
                                                  bool *insideGrid = nullptr);
    static QPointF tooltipTopLeft(QPointF pointer, QSizeF area);

    // The chart; the overlay (the active cell's shade and the tooltip) apart, over it.
    static void paint(QPainter *painter, QSizeF size, const Inputs &inputs);
    static void paintOverlay(QPainter *painter, QSizeF size, const Inputs &inputs);
};

} // namespace tvr
