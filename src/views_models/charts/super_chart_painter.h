#pragma once

#include "design/tvr_palette.h"
#include "domain/models/prepared_chart_options.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <memory>
#include <optional>

class QPainter;

namespace tvr {

enum class SuperChartKind { pie, cartesian, heatMap, radar, unsupported };

// The first match wins: a pie by the first series, then line/bar, heat map, radar.
SuperChartKind superChartKind(const PreparedChartOptions &prepared);

struct ChartLegendItem
{
    QString label;
    QRgb color = 0;
    bool operator==(const ChartLegendItem &) const = default;
};

struct PieChartDatum
{
    QString name;
    double value = 0;
    QRgb color = 0;
};

// Colours, legend and pie slices of one prepared map under one design palette.
struct PreparedChartVisuals
{
    QList<QRgb> chartPalette;
    QList<ChartLegendItem> legendItems;
    QList<PieChartDatum> pieData;

    static PreparedChartVisuals from(const PreparedChartOptions &prepared, const TvrPalette &palette);
};

QList<QRgb> superChartPalette(const PreparedChartOptions &prepared, const TvrPalette &palette);
QRgb seriesColor(const PreparedChartSeries &series, qsizetype index, const QList<QRgb> &palette, bool preferLineStyle);
QString seriesLabel(const PreparedChartSeries &series, qsizetype index);
QString formatAxisNumber(double value);
// The widest a category label may be: none without a finite extent.
std::optional<double> categoryMaximumLabelWidth(qsizetype count, std::optional<double> extent);

struct SuperChartPlaceholder
{
    QString icon; // a Material icon code point
    QString message;
    bool emptyStyle = true;
};

// What the canvas shows instead of a chart, if anything.
std::optional<SuperChartPlaceholder> superChartPlaceholder(const PreparedChartOptions &prepared,
                                                           const PreparedChartVisuals &visuals);

// The radar's centre, radius and spoke directions.
struct RadarGeometry
{
    QPointF centre;
    double radius = 0;
    int spokes = 0;
    static RadarGeometry resolve(QSizeF size, int spokes);
    QPointF point(int spoke, double distance) const;
};

// The visible stretch of the category axis: zoom and pan move it.
struct CategoryWindow
{
    double start = 0;  // first visible category (fractional)
    double count = -1; // visible categories; -1 for all
};

// Geometry of a cartesian chart at one size and window, kept until either changes.
struct CartesianGeometry
{
    QSizeF size;
    CategoryWindow window;
    QRectF plot;
    bool horizontal = false;
    double slot = 0;          // pixels per category
    double firstCategory = 0; // window start actually used
    QList<QPainterPath> lines;       // one per series; empty for columns
    QList<QVector<QRectF>> columns;  // one per series; empty for lines
    QList<double> leftAxisWidths;    // one per y-axis
    double categoryLabelWidth = 0;
};

class SuperChartPainter
{
public:
    struct Inputs
    {
        std::shared_ptr<const PreparedChartOptions> prepared;
        PreparedChartVisuals visuals;
        TvrPalette palette;
        bool expanded = false;
        CategoryWindow window;
        std::optional<int> activeCategory; // tap tooltip on line/bar
        std::optional<int> activeSlice;    // tap tooltip on the pie
        std::optional<QPointF> pointer;    // crosshair and tooltip anchor
        std::optional<HeatMapChartCell> activeCell;
    };

    static CartesianGeometry cartesianGeometry(const PreparedChartOptions &prepared, QSizeF size,
                                               CategoryWindow window);
    // The category under a point, for the tooltip.
    static std::optional<int> categoryAt(const CartesianGeometry &geometry, const PreparedChartOptions &prepared,
                                         QPointF point);
    static std::optional<int> sliceAt(const PreparedChartVisuals &visuals, QSizeF size, QPointF point);

    // Paints with cached geometry when it matches the size and window, else builds it:
    // the chart, then its overlay (tooltip, crosshair, the active heat-map cell).
    static void paint(QPainter *painter, QSizeF size, const Inputs &inputs,
                      const CartesianGeometry *geometry = nullptr);
    // The two layers apart: a view keeps the chart as an image while only the overlay moves.
    static void paintChart(QPainter *painter, QSizeF size, const Inputs &inputs,
                           const CartesianGeometry *geometry = nullptr);
    static void paintOverlay(QPainter *painter, QSizeF size, const Inputs &inputs,
                             const CartesianGeometry *geometry = nullptr);

private:
    enum Layer { chart = 1, overlay = 2 };
    static void paintLayers(QPainter *painter, QSizeF size, const Inputs &inputs, const CartesianGeometry *geometry,
                            int layers);
};

} // namespace tvr
