#pragma once

#include "common/json.h"
#include "domain/models/knowledge_chart_card.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGui/qrgb.h>

#include <memory>
#include <optional>

namespace tvr {

// Lenient readers shared by the option preparation and the chart views.
namespace chart_json {
// A number as a real, else the text form parsed; 0 when absent, unparsable or not finite.
double toDouble(const Json &value);
// True, a non-zero number, or the text "true", "1" or "yes".
bool isTruthy(const Json &value);
// "#RRGGBB" or "#AARRGGBB"; anything else is none.
std::optional<QRgb> colorFromOption(const Json &value);
// Text that parses as a real (a finite or non-finite value).
bool parsesAsNumber(const QString &text);
} // namespace chart_json

// One value axis of a line or column chart.
struct SuperChartYAxisSpec
{
    int index = 0;
    QString id;
    double minimum = 0;
    double maximum = 1;
    double interval = 1;
    bool opposite = false;
    // Non-empty on a semantic axis: value v is drawn as label number v.
    QStringList labels;
};

struct ChartSeriesDatum
{
    QString category;
    double value = 0;
};

struct HeatMapChartCell
{
    int xIndex = 0;
    int yIndex = 0;
    double value = 0; // may be NaN: painted muted with "--"
    QString label;

    bool operator==(const HeatMapChartCell &) const = default;
};

struct HeatMapChartData
{
    QStringList xLabels;
    QStringList yLabels;
    QList<HeatMapChartCell> cells;
    double min = 0;
    double max = 0;
    QList<QRgb> palette;
};

struct PreparedHeatMapOptions
{
    HeatMapChartData data;
    QString seriesName;
    bool showLabels = true;
    bool showSplitArea = false;
    bool hasVisualMap = false;
};

// What the views read of one series map.
struct PreparedChartSeries
{
    QString type; // lower-cased
    QString name; // text form, may be empty
    std::optional<QRgb> lineStyleColor;
    std::optional<QRgb> itemStyleColor;
    std::optional<QRgb> color;
    bool showLabels = false;
    int rawYAxisIndex = 0;
};

// A data item of a pie or radar series: name, colour options and values.
struct PreparedChartDataItem
{
    QString name;
    std::optional<QRgb> color; // "itemStyle"."color", else "color"
    double value = 0;          // pie: "value" read as a number
    std::optional<QList<double>> values; // radar: "value" when it is a list
};

struct PreparedRadarIndicator
{
    QString name;
    double max = 0;
};

struct PreparedRadarOptions
{
    QList<PreparedRadarIndicator> indicators;
    QList<PreparedChartDataItem> data;
};

// A chart option map read once: kind flags, categories, value axes, the
// series aligned with the categories, and the pie, radar and heat-map inputs.
struct PreparedChartOptions
{
    QList<PreparedChartSeries> series;
    QString type;
    bool isHeatMap = false;
    bool isCartesian = false;
    bool isHorizontalBar = false;
    QStringList categories;
    QList<SuperChartYAxisSpec> yAxisSpecs;
    QList<QList<ChartSeriesDatum>> seriesData;
    QList<PreparedChartDataItem> pieData;
    std::optional<PreparedHeatMapOptions> heatMap;
    std::optional<PreparedRadarOptions> radar;
    // The option map's own "color" list (readable entries) and "legend"."data" names.
    QList<QRgb> optionColors;
    std::optional<QStringList> legendNames;
    qsizetype pointCount = 0; // series points plus heat-map cells, for cost estimates
    // Past one of the limits below: prepared without points, cells, slices or radar
    // items, shown as the kind's empty placeholder. Dashboards stay far below them (a
    // handful of series over tens of categories; the benchmark's 2 x 100,000 points and
    // 100 x 100 heat map).
    bool exceedsLimits = false;

    // Points made: one per series per category, whatever the series hold.
    static constexpr qsizetype kMaxSeriesPoints = 1'000'000;
    // Series drawn side by side; each one is painted across the whole plot.
    static constexpr qsizetype kMaxSeries = 100;
    // Value axes (one per "yAxis" entry); each takes its own column of labels.
    static constexpr qsizetype kMaxValueAxes = 64;
    // Heat-map grid positions (columns x rows, each filled per paint with a split area)
    // and labels along one side. A position holds one cell: the first for it.
    static constexpr qsizetype kMaxHeatMapGrid = 100'000;
    static constexpr qsizetype kMaxHeatMapSide = 1'000;
    // Pie slices, each a path of its own, and radar spokes (each with a wrapped label)
    // and polygons (each filled across the web): far more than a reader can tell apart.
    static constexpr qsizetype kMaxPieSlices = 500;
    static constexpr qsizetype kMaxRadarIndicators = 60;
    static constexpr qsizetype kMaxRadarItems = 12;

    static PreparedChartOptions from(const Json &options);

    // The tick step for a span divided into about four parts.
    static double niceAxisInterval(double x);
};

// The item colour of a data item, else the palette entry at its index.
QRgb dataItemColor(const PreparedChartDataItem &item, qsizetype index, const QList<QRgb> &palette);

// Prepared options per card object: the repository hands out one shared
// card while it is cached, so tiles and full-screen views over it share one
// preparation. Entries go with their cards.
class PreparedChartOptionsCache
{
public:
    static std::shared_ptr<const PreparedChartOptions> forCard(const std::shared_ptr<const KnowledgeChartCard> &card);
    // The stored record, or null; a worker's preparation is stored on the UI thread.
    static std::shared_ptr<const PreparedChartOptions> cached(const std::shared_ptr<const KnowledgeChartCard> &card);
    static void store(const std::shared_ptr<const KnowledgeChartCard> &card,
                      std::shared_ptr<const PreparedChartOptions> prepared);
    // An upper bound of what preparing the map makes and reads: a point per series and
    // category (up to the limit) plus the data items. Costly maps are prepared on a worker.
    static qsizetype preparationCost(const Json &options);
    // For tests: live entries.
    static int size();
};

} // namespace tvr
