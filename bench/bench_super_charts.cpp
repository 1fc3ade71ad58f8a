// Chart dashboard costs: option preparation per point at 1k, 10k and 100k
// points (should stay linear), and per tile layout plus first paint and
// repaints from cached geometry for a dashboard of 20 tiles of 10k points
// (line and column, a 100 x 100 heat map, a radar), against a 16.7 ms frame;
// then the largest maps the preparation limits let through.
#include "domain/models/prepared_chart_options.h"
#include "views_models/charts/super_chart_painter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace tvr;

namespace {

Json lineAndColumns(int points)
{
    Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
    Json line = Json::array();
    Json bars = Json::array();
    for (int i = 0; i < points; ++i) {
        options["xAxis"]["data"].push_back("d" + std::to_string(i));
        line.push_back(std::sin(i / 40.0) * 50 + 60);
        bars.push_back(std::to_string(std::abs(std::cos(i / 30.0)) * 80));
    }
    options["series"].push_back({{"type", "line"}, {"name", "走势"}, {"data", line}, {"yAxisIndex", 1}});
    options["series"].push_back({{"type", "bar"}, {"name", "成交"}, {"data", bars}});
    return options;
}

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
    for (qsizetype i = 0; i < series; ++i)
        options["series"].push_back({{"type", i % 2 ? "line" : "bar"}, {"data", {1, 5, 3}}, {"yAxisIndex", i % axes}});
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
    return {{"xAxis", {{"data", xs}, {"splitArea", {{"show", true}}}}},
            {"yAxis", {{"data", ys}}},
            {"series", Json::array({{{"type", "heatmap"}, {"data", Json::array({Json::array({0, 0, 1})})}}})}};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QElapsedTimer clock;

    std::printf("preparation (line + column series, points per series):\n");
    for (const int points : {1000, 10000, 100000}) {
        const Json options = lineAndColumns(points);
        QList<double> runs;
        for (int run = 0; run < 5; ++run) {
            clock.start();
            const PreparedChartOptions prepared = PreparedChartOptions::from(options);
            runs << clock.nsecsElapsed() / 1e3;
            if (prepared.seriesData.size() != 2)
                return 1;
        }
        std::printf("  %6d points: %8.2f ms, %.3f us per point\n", points, median(runs) / 1e3,
                    median(runs) / (2.0 * points));
    }

    const TvrPalette &palette = TvrPalette::light();
    QList<Json> dashboard;
    for (int i = 0; i < 18; ++i)
        dashboard << lineAndColumns(10000);
    dashboard << heatMap(100) << radar();
    const QSize tileSize(360, 286);
    QImage image(tileSize, QImage::Format_ARGB32_Premultiplied);
    QList<double> preparation, firstPaint, repaint;
    for (const Json &options : dashboard) {
        clock.start();
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(options));
        preparation << clock.nsecsElapsed() / 1e6;
        clock.start();
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, palette);
        inputs.palette = palette;
        const CartesianGeometry geometry = SuperChartPainter::cartesianGeometry(*prepared, tileSize, {});
        image.fill(Qt::transparent);
        {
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
    const qsizetype grid = PreparedChartOptions::kMaxHeatMapGrid;
    const qsizetype side = PreparedChartOptions::kMaxHeatMapSide;
    const QList<std::pair<const char *, Json>> limits = {
        {"categories x series", manySeries(PreparedChartOptions::kMaxSeriesPoints / series, series, 1)},
        {"value axes", manySeries(3, 2, PreparedChartOptions::kMaxValueAxes)},
        {"heat-map grid", heatMapGrid(grid / 250, 250)},
        {"heat-map side", heatMapGrid(1, side)},
    };
    const QSize fullScreen(1200, 700);
    QImage large(fullScreen, QImage::Format_ARGB32_Premultiplied);
    std::printf("largest maps inside the limits, full screen %dx%d:\n", fullScreen.width(), fullScreen.height());
    for (const auto &[name, options] : limits) {
        clock.start();
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(options));
        const double prepare = clock.nsecsElapsed() / 1e6;
        if (prepared->exceedsLimits)
            return 1;
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, palette);
        inputs.palette = palette;
        clock.start();
        const CartesianGeometry geometry = SuperChartPainter::cartesianGeometry(*prepared, fullScreen, {});
        const double layout = clock.nsecsElapsed() / 1e6;
        QList<double> paints;
        for (int frame = 0; frame < 5; ++frame) {
            clock.start();
            large.fill(Qt::transparent);
            QPainter painter(&large);
            SuperChartPainter::paint(&painter, fullScreen, inputs, &geometry);
            painter.end();
            paints << clock.nsecsElapsed() / 1e6;
        }
        std::printf("  %-20s preparation (worker) %8.2f ms, layout %7.2f ms, paint median %7.2f ms\n", name,
                    prepare, layout, median(paints));
    }
    return 0;
}
