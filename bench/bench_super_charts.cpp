// Chart dashboard costs: option preparation per point at 1k, 10k and 100k
// points (should stay linear), and per tile layout plus first paint and
// repaints from cached geometry for a dashboard of 20 tiles of 10k points
// (line and column, a 100 x 100 heat map, a radar), against a 16.7 ms frame;
// then the largest maps the limits let through, with full series, and the
// hostile findings, at tile and full-screen size: layout + first paint, a
// repaint, and a tooltip repaint over the drawn chart, against 16 ms (tile)
// and 50 ms (full screen). Prints numbers and budgets; never fails on a timing.
#include "domain/models/prepared_chart_options.h"
#include "views_models/charts/heat_map_chart_painter.h"
#include "views_models/charts/super_chart_painter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace tvr;

namespace {

// Builds one line and one column series over shared categories, so the map holds twice as many
// values as the points asked for.
Json lineAndColumns(int points)
{
    Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
    Json line = Json::array();
    Json bars = Json::array();
    for (int i = 0; i < points; ++i) {
        options["xAxis"]["data"].push_back("d" + std::to_string(i));
        line.push_back(std::sin(i / 40.0) * 50 + 60);
        // The column values are sent as text such as "80.000000" while the line's are numbers, so
        // preparation is timed on both forms.
        bars.push_back(std::to_string(std::abs(std::cos(i / 30.0)) * 80));
    }
    options["series"].push_back({{"type", "line"}, {"name", "走势"}, {"data", line}, {"yAxisIndex", 1}});
    options["series"].push_back({{"type", "bar"}, {"name", "成交"}, {"data", bars}});
    return options;
}

// A square map with side x side cells, each given as column, row and value.
Json heatMap(int side)
{
    Json data = Json::array();
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            data.push_back({x, y, (x * 7 + y * 13) % 97});
    Json xs = Json::array(), ys = Json::array();
    for (int i = 0; i < side; ++i) {
        xs.push_back(std::to_string(i));
        ys.push_back("行" + std::to_string(i));
    }
    // The values are remainders of 97, so 0 to 96 spans exactly what the cells can hold: column
    // 10, row 5 gives 135 % 97 = 38.
    return {{"xAxis", {{"data", xs}}}, {"yAxis", {{"data", ys}}}, {"visualMap", {{"min", 0}, {"max", 96}}},
            {"series", {{{"type", "heatmap"}, {"data", data}}}}};
}

Json radar()
{
    Json indicators = Json::array();
    for (int i = 0; i < 8; ++i)
        indicators.push_back({{"name", "指标" + std::to_string(i)}, {"max", 100}});
    Json data = Json::array();
    for (int s = 0; s < 3; ++s) {
        Json values = Json::array();
        // Stays below the indicators' maximum of 100: object 1 at indicator 5 gives (85 + 29) %
        // 100 = 14.
        for (int i = 0; i < 8; ++i)
            values.push_back((i * 17 + s * 29) % 100);
        data.push_back({{"name", "对象" + std::to_string(s)}, {"value", values}});
    }
    return {{"radar", {{"indicator", indicators}}}, {"series", {{{"type", "radar"}, {"data", data}}}}};
}

// Series of three values over many categories (each gets a point per category),
// on as many value axes as asked.
Json manySeries(qsizetype categories, qsizetype series, qsizetype axes)
{
    Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
    for (qsizetype i = 0; i < categories; ++i)
        options["xAxis"]["data"].push_back(i);
    // Alternates columns and lines, starting with a column, and deals the series out over the axes
    // in turn. With 3 axes, series 4 goes to axis 1. The remainder requires at least one axis as
    // soon as there is a series.
    for (qsizetype i = 0; i < series; ++i)
        options["series"].push_back({{"type", i % 2 ? "line" : "bar"}, {"data", {1, 5, 3}}, {"yAxisIndex", i % axes}});
    // The "yAxis" key does not exist before this loop; the first push_back turns the null value
    // into an array. Axes beyond the number of series are declared but carry no data.
    for (qsizetype i = 0; i < axes; ++i)
        options["yAxis"].push_back({{"type", "value"}});
    return options;
}

// A heat map with a split area over the whole grid and one cell.
Json heatMapGrid(qsizetype columns, qsizetype rows)
{
    Json xs = Json::array(), ys = Json::array();
    for (qsizetype i = 0; i < columns; ++i)
        xs.push_back(std::to_string(i));
    for (qsizetype i = 0; i < rows; ++i)
        ys.push_back(std::to_string(i));
    // The single cell sits at column 0, row 0 with value 1, so nearly the whole cost of this map
    // lies in the grid and its split area.
    return {{"xAxis", {{"data", xs}, {"splitArea", {{"show", true}}}}},
            {"yAxis", {{"data", ys}}},
            {"series", Json::array({{{"type", "heatmap"}, {"data", Json::array({Json::array({0, 0, 1})})}}})}};
}

// Series with a value at every category: lines or columns.
Json fullSeries(qsizetype categories, qsizetype series, const char *type)
{
    Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
    for (qsizetype i = 0; i < categories; ++i)
        options["xAxis"]["data"].push_back(i);
    for (qsizetype s = 0; s < series; ++s) {
        Json data = Json::array();
        // A sine whose period grows with the series number, plus a jump of 0 to 40 that differs
        // between neighbours: for series 0 it runs 0, 6, 12 and on to 36, then 1. The curves
        // therefore neither coincide nor run smooth.
        for (qsizetype i = 0; i < categories; ++i)
            data.push_back(std::sin(double(i) / (20.0 + double(s))) * 50 + double((i * 7919 + s * 31) % 41));
        options["series"].push_back({{"type", type}, {"name", "S" + std::to_string(s)}, {"data", data}});
    }
    return options;
}

// A heat map with a value in every cell.
Json fullHeatMap(qsizetype columns, qsizetype rows)
{
    // Starts from the sparse grid and swaps its one cell for a full set, so the split area stays
    // on and is painted together with the cells.
    Json options = heatMapGrid(columns, rows);
    Json data = Json::array();
    for (qsizetype x = 0; x < columns; ++x)
        for (qsizetype y = 0; y < rows; ++y)
            data.push_back({x, y, (x * 7 + y * 13) % 97});
    options["series"][0]["data"] = data;
    // Matches the remainders of 97 stored above, as in heatMap().
    options["visualMap"] = {{"min", 0}, {"max", 96}};
    return options;
}

// A heat map whose cells all fall on one position.
Json stackedHeatMap(qsizetype cells)
{
    // The grid is one by one, so the number of cells grows while the area they cover does not;
    // this separates the cost per cell from the cost per pixel.
    Json data = Json::array();
    for (qsizetype i = 0; i < cells; ++i)
        data.push_back({0, 0, i % 97});
    return {{"xAxis", {{"data", {"一"}}}}, {"yAxis", {{"data", {"甲"}}}}, {"series", {{{"type", "heatmap"}, {"data", data}}}}};
}

Json spikyRadar(qsizetype items, qsizetype indicators)
{
    // Like radar() but with free dimensions. A step of 37 makes neighbouring values jump (0, 37,
    // 74, 11, 48 for item 0), which gives long edges across the web.
    Json list = Json::array();
    for (qsizetype i = 0; i < indicators; ++i)
        list.push_back({{"name", "指标" + std::to_string(i)}, {"max", 100}});
    Json data = Json::array();
    for (qsizetype s = 0; s < items; ++s) {
        Json values = Json::array();
        for (qsizetype i = 0; i < indicators; ++i)
            values.push_back((i * 37 + s * 11) % 100);
        data.push_back({{"name", "对象" + std::to_string(s)}, {"value", values}});
    }
    return {{"radar", {{"indicator", list}}}, {"series", {{{"type", "radar"}, {"data", data}}}}};
}

Json pie(qsizetype slices)
{
    // Slices grow with their index and none is zero: three slices take 1/6, 2/6 and 3/6 of the
    // circle.
    Json data = Json::array();
    for (qsizetype i = 0; i < slices; ++i)
        data.push_back({{"name", "片" + std::to_string(i)}, {"value", i + 1}});
    return {{"series", {{{"type", "pie"}, {"data", data}}}}};
}

// A hostile map kept as a regression input of the tests.
Json finding(const char *name)
{
    // The directory is relative to the program and not to the working directory, so the benchmark
    // can be started from anywhere. The application object must exist before applicationDirPath()
    // is asked.
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TVR_FINDINGS_DIR_FROM_PROGRAM "/")
                                                                      + QString::fromLatin1(name)));
    // An unreadable file and text that does not parse both give an empty Json, which main()
    // reports as a missing input.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // The view points into the local byte array, which outlives the parse.
    return parseJson(std::string_view(text.constData(), size_t(text.size()))).value_or(Json());
}

// Sorts its own copy, so callers can pass the same list again. With an even count it takes the
// upper of the two middle values (index 10 of 20) and does not average; an empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // Lets the benchmark run without a display, while a platform set by the user still wins. It
    // has to happen before the application object, which reads the variable when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QElapsedTimer clock;

    std::printf("preparation (line + column series, points per series):\n");
    // Each size is ten times the one before, so linear preparation shows as a steady time per
    // point.
    for (const int points : {1000, 10000, 100000}) {
        const Json options = lineAndColumns(points);
        QList<double> runs;
        for (int run = 0; run < 5; ++run) {
            clock.start();
            const PreparedChartOptions prepared = PreparedChartOptions::from(options);
            // Kept in microseconds, and read before the prepared object is destroyed, so its
            // release is not counted.
            runs << clock.nsecsElapsed() / 1e3;
            // Both series must come through preparation, otherwise the time would belong to a
            // smaller job. This is one of the few ways the program exits with 1.
            if (prepared.seriesData.size() != 2)
                return 1;
        }
        // The factor 2 stands for the two series: 10,000 points in 20,000 microseconds would print
        // as 20 ms and 1 us per point.
        std::printf("  %6d points: %8.2f ms, %.3f us per point\n", points, median(runs) / 1e3,
                    median(runs) / (2.0 * points));
    }

    const TvrPalette &palette = TvrPalette::light();
    QList<Json> dashboard;
    for (int i = 0; i < 18; ++i)
        dashboard << lineAndColumns(10000);
    // Eighteen line-and-column tiles plus these two make the twenty.
    dashboard << heatMap(100) << radar();
    const QSize tileSize(360, 286);
    QImage image(tileSize, QImage::Format_ARGB32_Premultiplied);
    QList<double> preparation, firstPaint, repaint;
    for (const Json &options : dashboard) {
        clock.start();
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(options));
        preparation << clock.nsecsElapsed() / 1e6;
        // Restarted so that preparation and UI work stay apart. From here the clock covers colours
        // and other visuals, the geometry, clearing the image and painting it.
        clock.start();
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, palette);
        inputs.palette = palette;
        // Handed to the painter by address and used again by the repaints below, so it must live
        // as long as the tile's loop.
        const CartesianGeometry geometry = SuperChartPainter::cartesianGeometry(*prepared, tileSize, {});
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the clock is read and frees the image for
            // the next painter; an image takes one active painter at a time.
            QPainter painter(&image);
            SuperChartPainter::paint(&painter, tileSize, inputs, &geometry);
        }
        firstPaint << clock.nsecsElapsed() / 1e6;
        // A scroll frame repaints the tile from the cached geometry.
        for (int frame = 0; frame < 10; ++frame) {
            clock.start();
            image.fill(Qt::transparent);
            QPainter painter(&image);
            SuperChartPainter::paint(&painter, tileSize, inputs, &geometry);
            // Ended explicitly so that finishing the paint is part of the sample. Ten frames per
            // tile make 200 repaint samples.
            painter.end();
            repaint << clock.nsecsElapsed() / 1e6;
        }
    }
    std::printf("dashboard of %lld tiles at %dx%d:\n", (long long)dashboard.size(), tileSize.width(),
                tileSize.height());
    std::printf("  preparation per tile (on a worker above a cost of 2000): median %.2f ms, worst %.2f ms\n",
                median(preparation), *std::max_element(preparation.begin(), preparation.end()));
    std::printf("  layout + first paint per tile (UI thread): median %.2f ms, worst %.2f ms\n", median(firstPaint),
                *std::max_element(firstPaint.begin(), firstPaint.end()));
    std::printf("  repaint per tile from cached geometry: median %.2f ms, worst %.2f ms (frame budget 16.7 ms)\n",
                median(repaint), *std::max_element(repaint.begin(), repaint.end()));

    const qsizetype series = PreparedChartOptions::kMaxSeries;
    // Shares the total point limit out over the largest number of series; integer division rounds
    // down, so the product stays within the limit.
    const qsizetype perSeries = PreparedChartOptions::kMaxSeriesPoints / series;
    const qsizetype grid = PreparedChartOptions::kMaxHeatMapGrid;
    const qsizetype side = PreparedChartOptions::kMaxHeatMapSide;
    // The maps are built here, before any timing, with the finding files read in the same go.
    // Sizes come from the limits in PreparedChartOptions, so a raised limit enlarges these cases
    // by itself. The 250-row grids take grid / 250 columns to reach the allowed number of cells.
    const QList<std::pair<QString, Json>> limits = {
        {QStringLiteral("%1 line series x %2 categories").arg(series).arg(perSeries), fullSeries(perSeries, series, "line")},
        {QStringLiteral("%1 column series x %2 categories").arg(series).arg(perSeries), fullSeries(perSeries, series, "bar")},
        {QStringLiteral("%1 value axes").arg(PreparedChartOptions::kMaxValueAxes), manySeries(3, 2, PreparedChartOptions::kMaxValueAxes)},
        {QStringLiteral("heat map, %1 x 250 split area").arg(grid / 250), heatMapGrid(grid / 250, 250)},
        {QStringLiteral("heat map, %1 x 250 cells").arg(grid / 250), fullHeatMap(grid / 250, 250)},
        {QStringLiteral("heat map, 1 x %1").arg(side), heatMapGrid(1, side)},
        {QStringLiteral("heat map, 20,000 cells on one"), stackedHeatMap(20000)},
        {QStringLiteral("radar 100 x 100 (34 KB)"), spikyRadar(100, 100)},
        {QStringLiteral("radar %1 x %2").arg(PreparedChartOptions::kMaxRadarItems).arg(PreparedChartOptions::kMaxRadarIndicators),
         spikyRadar(PreparedChartOptions::kMaxRadarItems, PreparedChartOptions::kMaxRadarIndicators)},
        {QStringLiteral("pie, %1 slices").arg(PreparedChartOptions::kMaxPieSlices), pie(PreparedChartOptions::kMaxPieSlices)},
        {QStringLiteral("finding radar-10k-indicators"), finding("radar-10k-indicators.json")},
        {QStringLiteral("finding pie-10k-slices"), finding("pie-10k-slices.json")},
    };
    // Each size is paired with its budget in milliseconds: a dashboard tile gets 16, a full-screen
    // chart 50.
    const QList<std::pair<QSize, double>> sizes = {{QSize(336, 200), 16}, {QSize(1400, 760), 50}};
    std::printf("largest maps inside the limits (points, cells, items) and findings; per size: layout + first"
                " paint, repaint, tooltip repaint (median ms) against the budget:\n");
    // Counts pairs of map and size, so one map can add up to two.
    int over = 0;
    for (const auto &[name, options] : limits) {
        // A finding that could not be loaded ends the run, since leaving it out quietly would make
        // the results look complete.
        if (options.empty()) {
            std::printf("  %-34s missing input\n", qPrintable(name));
            return 1;
        }
        clock.start();
        // Prepared once per map, because the result does not depend on the size it is painted at.
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(options));
        const double prepare = clock.nsecsElapsed() / 1e6;
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, palette);
        inputs.palette = palette;
        // Tells whether a message is shown in place of the chart. Printed with the timings, so
        // that a quick paint of a message is not taken for a quick chart.
        const auto placeholder = superChartPlaceholder(*prepared, inputs.visuals);
        std::printf("  %-34s prepare (worker) %8.2f ms%s\n", qPrintable(name), prepare,
                    placeholder ? qPrintable(QStringLiteral(", shows \"%1\"").arg(placeholder->message)) : "");
        for (const auto &[size, budget] : sizes) {
            // True for the 1400 px size and false for the 336 px one.
            inputs.expanded = size.width() > 1000;
            QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
            QList<double> first, again, tooltip;
            // With three runs the median is the middle one, so a single outlier does not decide
            // the result.
            for (int run = 0; run < 3; ++run) {
                clock.start();
                // The layout counts towards the first paint only; the repaint below reuses it.
                const CartesianGeometry geometry = SuperChartPainter::cartesianGeometry(*prepared, size, {});
                canvas.fill(Qt::transparent);
                QPainter painter(&canvas);
                SuperChartPainter::paint(&painter, size, inputs, &geometry);
                painter.end();
                first << clock.nsecsElapsed() / 1e6;
                clock.start();
                canvas.fill(Qt::transparent);
                // The same painter can begin again because it was ended above; a second begin on
                // an active painter would fail.
                painter.begin(&canvas);
                SuperChartPainter::paint(&painter, size, inputs, &geometry);
                painter.end();
                again << clock.nsecsElapsed() / 1e6;
                // A tap in the middle: the tooltip of what lies there.
                SuperChartPainter::Inputs tapped = inputs;
                const QPointF middle(size.width() / 2.0, size.height() / 2.0);
                tapped.pointer = middle;
                // The three lookups run while their time is not being taken, so the tooltip figure
                // holds drawing alone. The heat map is tested first because the cell lookup
                // dereferences it.
                tapped.activeCategory = SuperChartPainter::categoryAt(geometry, *prepared, middle);
                tapped.activeSlice = SuperChartPainter::sliceAt(inputs.visuals, size, middle);
                tapped.activeCell = prepared->heatMap
                    ? HeatMapChartPainter::cellAt(*prepared->heatMap,
                                                  HeatMapChartPainter::chartArea(*prepared->heatMap, size), middle)
                    : std::nullopt;
                // As the canvas does: the chart kept as an image, the tooltip drawn over it.
                QImage kept(size, QImage::Format_ARGB32_Premultiplied);
                // The new image has undefined pixels until it is filled. The chart is painted into
                // it before the clock restarts, so the sample holds one image copy and the
                // overlay.
                kept.fill(Qt::transparent);
                painter.begin(&kept);
                SuperChartPainter::paintChart(&painter, size, tapped, &geometry);
                painter.end();
                clock.start();
                canvas.fill(Qt::transparent);
                painter.begin(&canvas);
                painter.drawImage(QPointF(0, 0), kept);
                SuperChartPainter::paintOverlay(&painter, size, tapped, &geometry);
                painter.end();
                tooltip << clock.nsecsElapsed() / 1e6;
            }
            // The slowest of the three medians is held against the budget, so a case is within it
            // only if first paint, repaint and tooltip all are. A worst of 8 ms against 16 prints
            // as ratio 0.50.
            const double worst = std::max({median(first), median(again), median(tooltip)});
            over += worst > budget;
            std::printf("    %4dx%-4d %8.2f %8.2f %8.2f  (budget %.0f ms, ratio %.2f)%s\n", size.width(), size.height(),
                        median(first), median(again), median(tooltip), budget, worst / budget,
                        worst > budget ? "  OVER" : "");
        }
    }
    // The count is informational: the program still returns 0 when it is above zero.
    std::printf("cases over budget: %d (expected 0)\n", over);
    return 0;
}
