/*
 * Checks how chart option maps turn into prepared data, legends, geometry and pixels. A typical
 * test runs JSON through PreparedChartOptions::from, then PreparedChartVisuals::from with a
 * palette, and hands both to a painter through an inputs struct. What was drawn is then judged in
 * two ways: an image started from a known fill gives a count of changed pixels, and a recording
 * paint device gives the shapes, strokes and texts. Expected messages, colours and sizes are
 * written out in the data rows, so a deliberate change in the painters has to be repeated here.
 * Fixture files are found through the TVR_FIXTURES_DIR environment variable.
 */
#include "support/colour_contrast.h"
#include "support/recording_paint_device.h"
#include "support/test_main.h"
#include "views_models/charts/heat_map_chart_painter.h"
#include "views_models/charts/super_chart_painter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace tvr;

namespace {

// Test JSON is written with single quotes.
Json parse(QByteArray text)
{
    // Every single quote is swapped, so a test string cannot hold an apostrophe inside a value.
    // Text that still fails to parse becomes a null Json instead of an error, and a typo in a row
    // then shows up only as an unexpected result further on.
    text.replace('\'', '"');
    return parseJson(std::string_view(text.constData(), size_t(text.size()))).value_or(Json());
}

// Chart fixtures wrap the option map in an outer object, and only its "chartOptions" member is
// returned. A fixture without that member gives an empty object.
Json fixtureOptions(const QString &name)
{
    // The directory is read from the environment on each call. With the variable unset the path
    // starts at "/charts/", the open fails and the caller gets a null Json.
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/charts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseJson(QString::fromUtf8(file.readAll())).value_or(Json()).value("chartOptions", Json::object());
}

// A hostile option map kept as a regression input.
Json findingOptions(const QString &name)
{
    // Unlike the chart fixtures, these files hold the option map itself at the top level, so
    // nothing is unwrapped after parsing.
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/findings/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseJson(QString::fromUtf8(file.readAll())).value_or(Json());
}

// Expected colours in the data rows are taken from this same palette, so the visuals compared with
// them have to be prepared with it as well.
const TvrPalette &light()
{
    return TvrPalette::light();
}

// Keeps the order of the legend, because the tests compare position by position and not as a set.
QList<QString> labels(const QList<ChartLegendItem> &items)
{
    QList<QString> result;
    for (const ChartLegendItem &item : items)
        result << item.label;
    return result;
}

// Pixels that differ from the fill the image started with.
int paintedPixels(const QImage &image, QRgb background)
{
    // Each scan line is read as an array of QRgb, which holds only for 32-bit formats such as the
    // ARGB32_Premultiplied used by the callers. The comparison is exact, so a faint antialiased
    // edge pixel counts the same as a solid one. Callers fill with transparent and pass 0 as the
    // background.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] != background;
    }
    return count;
}

} // namespace

// Qt Test runs every private slot as a test, except that a slot ending in _data first supplies the
// rows for the slot it is named after. That slot then runs once per row and reads its columns by
// name, so a renamed column has to be changed in both places.
class TestSuperChartPainter : public QObject
{
    Q_OBJECT

private slots:
    // Pairs option maps with the kind they resolve to and the message shown in place of a chart.
    // An empty message means that the chart has something to draw and no placeholder is expected.
    void kindDecision_data()
    {
        QTest::addColumn<QByteArray>("options");
        // The enum travels as an int, which Qt Test can store and print in a failure message
        // without help.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("placeholder");
        // Mixed series: the pie comes first and the whole chart is treated as a pie, although a
        // line series follows.
        QTest::newRow("pie before line") << QByteArray("{'series':[{'type':'pie','data':[{'value':1}]},{'type':'line'}]}")
                                         << int(SuperChartKind::pie) << "";
        QTest::newRow("heat map") << QByteArray("{'series':[{'type':'heatmap','data':[[0,0,1]]}]}")
                                  << int(SuperChartKind::heatMap) << "";
        QTest::newRow("radar") << QByteArray("{'radar':{'indicator':[{'name':'a','max':1}]},'series':[{'type':'radar','data':[{'value':[1]}]}]}") << int(SuperChartKind::radar) << "";
        // The kind follows from the series type alone. Missing data does not change it to
        // unsupported but only selects the empty message of that kind.
        QTest::newRow("radar without data") << QByteArray("{'series':[{'type':'radar'}]}")
                                            << int(SuperChartKind::radar) << "暂无雷达图数据";
        QTest::newRow("heat map without cells") << QByteArray("{'series':[{'type':'heatmap'}]}")
                                                << int(SuperChartKind::heatMap) << "暂无热力图数据";
        QTest::newRow("bar without categories") << QByteArray("{'series':[{'type':'bar'}]}")
                                                << int(SuperChartKind::cartesian) << "暂无图表数据";
        QTest::newRow("unsupported") << QByteArray("{'series':[{'type':'sankey'}]}")
                                     << int(SuperChartKind::unsupported) << "当前图表类型暂未适配";
        // Having slices is not enough for a pie. The values 0 and '-2' leave no positive amount to
        // divide the circle by, so it counts as having no data.
        QTest::newRow("all-zero pie") << QByteArray("{'series':[{'type':'pie','data':[{'value':0},{'value':'-2'}]}]}")
                                      << int(SuperChartKind::pie) << "暂无饼图数据";
    }
    void kindDecision()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, placeholder);
        const PreparedChartOptions prepared = PreparedChartOptions::from(parse(options));
        // QTEST compares with the column of the current row, so "kind" needs no QFETCH of its own.
        QTEST(int(superChartKind(prepared)), "kind");
        // The placeholder is an optional. No value means that the chart itself is drawn, and the
        // next line maps that to an empty string to match the rows.
        const auto shown = superChartPlaceholder(prepared, PreparedChartVisuals::from(prepared, light()));
        QCOMPARE(shown ? shown->message : QString(), placeholder);
        if (shown)
            QCOMPARE(shown->emptyStyle, placeholder != QStringLiteral("当前图表类型暂未适配"));
    }

    // Rows for the text, order and colour of the legend. Colours are compared as plain 0xAARRGGBB
    // numbers, so an opaque #112233 is expected as 0xFF112233.
    void legend_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<uint>>("colors");
        // The colour that the second legend position falls back to when nothing in the options
        // sets one. The first position falls back to the palette's highlight.
        const QRgb second = TvrPalette::kAccent;
        // An explicit legend list replaces the series names: A is not listed, and the empty entry
        // is dropped. B finds its series and takes that series' own colour, while Z matches none
        // and takes the colour of its position, index 1.
        QTest::newRow("legend B and Z over A and B")
            << QByteArray("{'legend':{'data':['B',{'name':'Z'},'']},'series':[{'name':'A','type':'bar'},{'name':'B','type':'bar','itemStyle':{'color':'#112233'}}]}")
            << QStringList{"B", "Z"} << QList<uint>{0xFF112233u, uint(second)};
        // Series that cannot be drawn keep their legend entries. The first has no name and gets a
        // numbered one counted from 1, and the second keeps the name it was given.
        QTest::newRow("unsupported series still listed")
            << QByteArray("{'series':[{'type':'sankey'},{'type':'funnel','name':'漏斗'}]}")
            << QStringList{"系列1", "漏斗"} << QList<uint>{uint(light().highlight.rgba()), uint(second)};
        // Both series set both styles to different colours, so a mix-up shows at once: the line
        // has to give 010203 from lineStyle and the bar 040506 from itemStyle.
        QTest::newRow("line colour from lineStyle, bar from itemStyle")
            << QByteArray("{'series':[{'type':'line','lineStyle':{'color':'#010203'},'itemStyle':{'color':'#040506'}},{'type':'bar','lineStyle':{'color':'#010203'},'itemStyle':{'color':'#040506'}}]}")
            << QStringList{"系列1", "系列2"} << QList<uint>{0xFF010203u, 0xFF040506u};
        // A pie lists its slices and not its series. A slice without a name stays in the legend
        // under a substitute label, whereas a radar item without a name is left out.
        QTest::newRow("pie names, unnamed") << QByteArray("{'series':[{'type':'pie','data':[{'name':'甲','value':1},{'value':2}]}]}")
                                            << QStringList{"甲", "未命名"}
                                            << QList<uint>{uint(light().highlight.rgba()), uint(second)};
        // The unnamed first item is left out, but colours are given by position before that
        // happens. The remaining item is at index 1 and keeps the second colour, so the legend
        // agrees with the shape drawn for it.
        QTest::newRow("radar drops unnamed, keeps positions")
            << QByteArray("{'series':[{'type':'radar','data':[{'value':[1]},{'name':'乙','value':[2]}]}]}")
            << QStringList{"乙"} << QList<uint>{uint(second)};
        QTest::newRow("heat map: no legend") << QByteArray("{'series':[{'type':'heatmap','name':'x'}]}")
                                             << QStringList() << QList<uint>();
    }
    void legend()
    {
        QFETCH(QByteArray, options);
        QFETCH(QList<uint>, colors);
        const PreparedChartOptions prepared = PreparedChartOptions::from(parse(options));
        const PreparedChartVisuals visuals = PreparedChartVisuals::from(prepared, light());
        // Labels are checked before colours, so a missing or extra entry is reported by name and
        // not as a puzzling colour mismatch.
        QTEST(QStringList(labels(visuals.legendItems)), "labels");
        QList<uint> actual;
        for (const ChartLegendItem &item : visuals.legendItems)
            actual << uint(item.color);
        QCOMPARE(actual, colors);
    }

    void paletteAndPie()
    {
        const PreparedChartOptions colored = PreparedChartOptions::from(
            parse("{'color':['#D97757','red','#80FF0000'],'series':[{'type':'bar'}]}"));
        // Only hex colours are taken from the option map: 'red' is skipped without leaving a gap.
        // Six digits get full alpha, and eight digits are read with alpha first, so #80FF0000 is a
        // half transparent red.
        QCOMPARE(superChartPalette(colored, light()), (QList<QRgb>{0xFFD97757, 0x80FF0000}));

        // Seven series against a palette of six colours: the index wraps round, so the seventh
        // item (6 % 6 = 0) repeats the colour of the first.
        Json seven = {{"series", Json::array()}};
        for (int i = 0; i < 7; ++i)
            seven["series"].push_back({{"type", "bar"}});
        const PreparedChartOptions many = PreparedChartOptions::from(seven);
        const PreparedChartVisuals manyVisuals = PreparedChartVisuals::from(many, light());
        QCOMPARE(manyVisuals.chartPalette.size(), 6);
        QCOMPARE(manyVisuals.legendItems.at(6).color, manyVisuals.legendItems.at(0).color);

        // Slice values may be numbers or numeric strings. Text that is no number and negative
        // values become 0, and those slices stay in the list, so four slices in give four values
        // out and positions still match the legend.
        const PreparedChartOptions pie = PreparedChartOptions::from(
            parse("{'series':[{'type':'pie','data':[{'value':'12'},{'value':12.5},{'value':'abc'},{'value':-3}]}]}"));
        QList<double> values;
        for (const PieChartDatum &d : PreparedChartVisuals::from(pie, light()).pieData)
            values << d.value;
        QCOMPARE(values, (QList<double>{12, 12.5, 0, 0}));
    }

    // Axis numbers have at most two decimals, and trailing zeros are dropped: 3 gives "3" and 1.5
    // gives "1.5", while 1.234 is cut to "1.23". A value that rounds to nothing, such as 0.001,
    // has to read "0" and not "0.00".
    void formatAxisNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("-12") << -12.0 << "-12";
        QTest::newRow("1.5") << 1.5 << "1.5";
        QTest::newRow("2.25") << 2.25 << "2.25";
        QTest::newRow("1.234") << 1.234 << "1.23";
        QTest::newRow("0.001 rounds to 0") << 0.001 << "0";
    }
    void formatAxisNumber()
    {
        QFETCH(double, value);
        // The namespace is spelled out because the slot has the same name and would hide the
        // function inside this class.
        QTEST(tvr::formatAxisNumber(value), "text");
    }

    // The extent is shared out among the categories. Four over 400 get 100 each, of which 88 are
    // left for the label. Twenty get only 20 each, which is below the smallest width, so the
    // result is raised to 24.
    void categoryLabelWidth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("width");
        QTest::newRow("20 over 400: raised to 24") << 20 << 400.0 << 24.0;
        QTest::newRow("4 over 400") << 4 << 400.0 << 88.0;
        // Without categories there is nothing to divide by, and an infinite extent gives no usable
        // share. Both return no width at all, written as -1 in these rows.
        QTest::newRow("no categories") << 0 << 400.0 << -1.0;
        QTest::newRow("infinite extent") << 3 << qInf() << -1.0;
    }
    void categoryLabelWidth()
    {
        QFETCH(int, count);
        QFETCH(double, extent);
        // -1 stands for an empty optional. It cannot be mistaken for a real width, because those
        // are never below 24.
        QTEST(categoryMaximumLabelWidth(count, extent).value_or(-1), "width");
    }

    void cartesianGeometry()
    {
        const PreparedChartOptions prepared = PreparedChartOptions::from(fixtureOptions(QStringLiteral("line_bar_two_axes.json")));
        // The empty braces are the default window, which shows all categories. The result depends
        // on the size and the window, so both must be the same when a geometry is reused for
        // painting.
        const CartesianGeometry g = SuperChartPainter::cartesianGeometry(prepared, QSizeF(400, 240), {});
        QVERIFY(g.plot.width() > 200 && g.plot.height() > 150);
        // The fixture has five categories. Series 0 is drawn as columns and gives one rectangle
        // per category, and series 1 is a line and gives a path. Both lists are indexed by series.
        QCOMPARE(g.columns.at(0).size(), 5);
        QVERIFY(g.lines.at(1).elementCount() > 0);
        // Columns fill 0.72 of their slot (one column series).
        QCOMPARE(g.columns.at(0).front().width(), g.slot * 0.72);
        // Two axes: the second on the right.
        QVERIFY(g.size.width() - g.plot.right() > 20);
        // Taps find categories by slot.
        QCOMPARE(SuperChartPainter::categoryAt(g, prepared, QPointF(g.plot.left() + g.slot * 2.5, g.plot.center().y())),
                 std::optional<int>(2));
        // The point (1, 1) lies in the margin outside the plot, where no category may be reported.
        QCOMPARE(SuperChartPainter::categoryAt(g, prepared, QPointF(1, 1)), std::nullopt);
        // A zoomed window shows fewer categories, wider.
        const CartesianGeometry zoomed = SuperChartPainter::cartesianGeometry(prepared, QSizeF(400, 240), {1, 2});
        // With the window starting at 1 and showing 2 categories, the plot keeps its width and is
        // split in two instead of five. The first category is a double, not an index.
        QCOMPARE(zoomed.slot, g.plot.width() / 2);
        QCOMPARE(zoomed.firstCategory, 1.0);
    }

    // More categories than pixels: every series is a span a pixel line (its lowest to its
    // highest value there), and what later series cover is left out of earlier ones, so
    // what is drawn is bounded by the plot's pixels, not by the points or the series.
    void manyPointsReduceToPixelColumns_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("lines and columns") << false;
        QTest::newRow("horizontal bars") << true;
    }
    void manyPointsReduceToPixelColumns()
    {
        QFETCH(bool, horizontal);
        // 5,000 categories over less than 500 pixels put more than ten on every pixel line, and 40
        // series make 200,000 points in all. Drawing them one by one would break the bounds
        // checked below by a wide margin.
        const int categories = 5000;
        const int series = 40;
        Json options = {{"series", Json::array()}};
        Json labels = Json::array();
        for (int i = 0; i < categories; ++i)
            labels.push_back("c" + std::to_string(i));
        // Which axis carries the categories decides the direction of the bars. With the categories
        // on the y axis and values on the x axis, the map is prepared as horizontal bars.
        options[horizontal ? "yAxis" : "xAxis"] = {{"type", "category"}, {"data", labels}};
        if (horizontal)
            options["xAxis"] = {{"type", "value"}};
        // In the vertical case bars and lines alternate, so the reduction has to handle both
        // together. The horizontal case has bars only.
        for (int s = 0; s < series; ++s) {
            Json data = Json::array();
            // A slow wave with a different period for each series, plus a jagged part from -10 to
            // 30. Neighbouring points differ a lot, so a pixel line really has a lowest and a
            // highest value, and the series cover each other only in part.
            for (int i = 0; i < categories; ++i)
                data.push_back(std::sin(i / (20.0 + s)) * 50 + (i * 7919 + s * 31) % 41 - 10);
            options["series"].push_back({{"type", !horizontal && s % 2 ? "line" : "bar"}, {"data", data}});
        }
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(options));
        QCOMPARE(prepared->isHorizontalBar, horizontal);
        const QSizeF size(500, 300);
        const CartesianGeometry g = SuperChartPainter::cartesianGeometry(*prepared, size, {});
        // Confirms that this is the dense case. With a slot of one pixel or more the reduction
        // would not be what is being tested.
        QVERIFY(g.slot < 1);
        // Pixel lines run across the category axis, so horizontal bars are counted along the
        // height of the plot.
        const double pixels = horizontal ? g.plot.height() : g.plot.width();
        qsizetype primitives = 0;
        double area = 0;
        // Lines and columns are added up together, because in the dense case a line series also
        // hands over its spans as rectangles. In the vertical run the last series, index 39, is a
        // line, and its spans are still looked up among the columns.
        for (qsizetype s = 0; s < series; ++s) {
            primitives += g.lines.at(s).elementCount() + g.columns.at(s).size();
            for (const QRectF &rect : g.columns.at(s))
                area += rect.width() * rect.height();
        }
        QVERIFY2(primitives <= 10 * pixels, qPrintable(QString::number(primitives)));
        // Each pixel about once (a pixel line's spans meet at fractions of a pixel).
        QVERIFY2(area <= g.plot.width() * g.plot.height() + 2 * pixels, qPrintable(QString::number(area)));
        // The last series lies on top: one span in every pixel line.
        QVERIFY(g.columns.at(series - 1).size() >= pixels - 1);

        // The first pass records shapes and the second, further down, paints real pixels. Together
        // they show that little is drawn and that the plot is still filled.
        test::RecordingPaintDevice device(int(size.width()), int(size.height()));
        QPainter painter(&device);
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, light());
        inputs.palette = light();
        // Passing the geometry makes the painter use the very spans counted above, so the two
        // numbers can be compared. The allowance of 40 shapes is for what is drawn besides the
        // series.
        SuperChartPainter::paint(&painter, size, inputs, &g);
        painter.end();
        QVERIFY2(device.shapes() <= primitives + 40, qPrintable(QString::number(device.shapes())));
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        painter.begin(&image);
        SuperChartPainter::paint(&painter, size, inputs, &g);
        painter.end();
        // A reduction that dropped too much would pass all the upper bounds, so at least a quarter
        // of the plot has to be covered.
        QVERIFY(paintedPixels(image, 0) > int(g.plot.width() * g.plot.height() / 4));
    }

    // Spoke 0 points straight up and the others follow clockwise. With three spokes they are 120
    // degrees apart, so spoke 1 ends at the lower right and spoke 2 at the lower left.
    void radarGeometry()
    {
        const RadarGeometry wide = RadarGeometry::resolve(QSizeF(800, 300), 3);
        QCOMPARE(wide.radius, 84.0);
        const QPointF up = wide.point(0, 10) - wide.centre;
        const QPointF right = wide.point(1, 10) - wide.centre;
        const QPointF left = wide.point(2, 10) - wide.centre;
        // Screen y grows downwards, so up is negative. The x part comes out of trigonometry and is
        // only nearly zero, hence the tolerance.
        QVERIFY(std::abs(up.x()) < 1e-9 && up.y() < 0);
        QVERIFY(right.x() > 0 && right.y() > 0);
        QVERIFY(left.x() < 0 && left.y() > 0);
    }

    // The two rows stand on both sides of a threshold: from 15 column labels on, the strip below
    // the plot grows from 26 to 34.
    void heatMapLayout_data()
    {
        QTest::addColumn<int>("xLabels");
        QTest::addColumn<double>("reserve");
        QTest::newRow("14 labels") << 14 << 26.0;
        QTest::newRow("15 labels") << 15 << 34.0;
    }
    void heatMapLayout()
    {
        QFETCH(int, xLabels);
        QStringList x;
        for (int i = 0; i < xLabels; ++i)
            x << QString::number(i);
        const HeatMapLayout layout = HeatMapLayout::resolve(QSizeF(400, 300), x, {QStringLiteral("a")});
        QTEST(layout.xLabelReserve, "reserve");
        QCOMPARE(layout.plotRect.left(), 34.0 + 12); // short y labels keep a 34-wide column
        // The height loses the label strip and a margin of 6: 300 - 26 - 6 = 268 for 14 labels,
        // and 260 for 15.
        QCOMPARE(layout.plotRect.height(), 300 - layout.xLabelReserve - 6);
        // 46 is the label column of 34 plus its gap of 12, and 6 is the right margin. The
        // remaining 348 are divided by the columns, so 15 labels give cells 23.2 wide.
        QCOMPARE(layout.cellWidth, (400 - 46 - 6) / double(xLabels));
        // A long row label widens the column to 84 and not to the full length of the text, so the
        // plot then starts at 96 and the cells keep most of the width.
        const HeatMapLayout wideLabels =
            HeatMapLayout::resolve(QSizeF(400, 300), x, {QStringLiteral("一个非常非常非常长的行标签文本内容")});
        QCOMPARE(wideLabels.plotRect.left(), 84.0 + 12);
    }

    void heatMapColours()
    {
        const QList<QRgb> scale{0xFF000000, 0xFFFFFFFF};
        // The arguments after the scale are the value, the maximum and the minimum, in that order.
        // Halfway from black to white is 127.5 a channel, which is rounded to 128.
        QCOMPARE(heatMapColor(scale, 5, 10, 0).rgba(), qRgba(128, 128, 128, 255));
        // Values outside the range take the end colours and are not extrapolated.
        QCOMPARE(heatMapColor(scale, -3, 10, 0).rgba(), scale.first());
        QCOMPARE(heatMapColor(scale, 30, 10, 0).rgba(), scale.last());
        QCOMPARE(heatMapColor(scale, 3, 4, 4).rgba(), scale.last()); // min = max
        // An empty scale has no end colours to fall back on, so a fixed colour is returned.
        QCOMPARE(heatMapColor({}, 3, 4, 0).rgba(), QRgb(0xFFD97706));
        // The label has to stay readable on its cell: dark text on the pale blue, light text on
        // the strong orange.
        QVERIFY(heatMapLabelIsDark(QColor::fromRgba(0xFFEAF4FF)));
        QVERIFY(!heatMapLabelIsDark(QColor::fromRgba(0xFFD97706)));
        QCOMPARE(formatHeatMapNumber(2.0), QStringLiteral("2"));
        // A heat map number that is not whole always shows two decimals, so 2.5 reads "2.50" here
        // although the same value on an axis would read "2.5". A value that is not a number
        // becomes dashes.
        QCOMPARE(formatHeatMapNumber(2.5), QStringLiteral("2.50"));
        QCOMPARE(formatHeatMapNumber(std::nan("")), QStringLiteral("--"));
    }

    void heatMapPointer()
    {
        // Two of the four positions in a 2 x 2 grid have a cell, on one diagonal. That leaves
        // empty positions inside the grid for the pointer to meet.
        const PreparedChartOptions prepared = PreparedChartOptions::from(
            parse("{'xAxis':{'data':['a','b']},'yAxis':{'data':['r','s']},'series':[{'type':'heatmap','data':[[0,0,1],[1,1,2]]}]}"));
        const PreparedHeatMapOptions &heat = *prepared.heatMap;
        const QSizeF area(300, 200);
        const HeatMapLayout layout = HeatMapLayout::resolve(area, heat.data.xLabels, heat.data.yLabels);
        bool inside = false;
        // The call gives two answers: the cell, if there is one, and through the pointer whether
        // the position is on the grid at all. The layout above uses the same area, otherwise the
        // centre of a cell would not be where the painter looks for it.
        const auto hit = HeatMapChartPainter::cellAt(heat, area, layout.cellRect(1, 1).center(), &inside);
        QVERIFY(inside && hit);
        QCOMPARE(hit->value, 2.0);
        QVERIFY(!HeatMapChartPainter::cellAt(heat, area, layout.cellRect(1, 0).center(), &inside));
        QVERIFY(inside); // a grid position without a cell: no tooltip
        // (2, 2) is in the label margin, so it is neither on a cell nor inside the grid.
        QVERIFY(!HeatMapChartPainter::cellAt(heat, area, QPointF(2, 2), &inside));
        QVERIFY(!inside);
        // A column or row index cannot be made from these: turning a NaN or a number too large for
        // an int into one is undefined in C++. They have to be turned away as outside before any
        // such conversion.
        for (const QPointF far : {QPointF(std::nan(""), 50), QPointF(1e300, 50), QPointF(50, -1e300)}) {
            QVERIFY(!HeatMapChartPainter::cellAt(heat, area, far, &inside));
            QVERIFY(!inside);
        }
        // The tooltip stays inside the area.
        QCOMPARE(HeatMapChartPainter::tooltipTopLeft(QPointF(295, 5), area), QPointF(300 - 132, 0));
        // The box is 132 x 66 and normally starts 10 to the right of the pointer: x = 20 gives 30.
        // For the pointer at x = 295 that would be 305, so it is moved back to 300 - 132 = 168.
        // Near the bottom it is moved up to 200 - 66 = 134.
        QCOMPARE(HeatMapChartPainter::tooltipTopLeft(QPointF(20, 199), area), QPointF(30, 200 - 66));
    }

    // Whether the painter leaves ink for each kind of chart. An unsupported chart is left blank
    // here, because its message comes from superChartPlaceholder and is not drawn by paint.
    void fixturesPaint_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("expectsInk");
        QTest::newRow("pie") << "pie.json" << true;
        QTest::newRow("line and columns") << "line_bar_two_axes.json" << true;
        QTest::newRow("rating bars") << "disclosure_rating_bars.json" << true;
        QTest::newRow("radar") << "radar.json" << true;
        QTest::newRow("heat map") << "heatmap.json" << true;
        QTest::newRow("unsupported: placeholder, no ink") << "unsupported.json" << false;
    }
    void fixturesPaint()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, expectsInk);
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(fixtureOptions(fixture)));
        // A tile, a full screen and a size far too small for axes and labels. The last one only
        // has to get through painting, and its pixels are not judged.
        for (const QSize size : {QSize(360, 240), QSize(1200, 700), QSize(40, 30)}) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            SuperChartPainter::Inputs inputs;
            inputs.prepared = prepared;
            inputs.visuals = PreparedChartVisuals::from(*prepared, light());
            inputs.palette = light();
            // Expanded mode, an active category, an active slice and a pointer in the middle are
            // set for every fixture, so the highlighted states are painted as well as the plain
            // chart.
            inputs.expanded = true;
            inputs.activeCategory = 0;
            inputs.activeSlice = 0;
            inputs.pointer = QPointF(size.width() / 2.0, size.height() / 2.0);
            // No geometry is passed here, so the painter has to work without one prepared by the
            // caller.
            SuperChartPainter::paint(&painter, size, inputs);
            painter.end();
            if (size.width() > 100)
                QCOMPARE(paintedPixels(image, 0) > 500, expectsInk);
        }
    }

    void gridStandsOutInBothThemes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("dark");
        // Grid and axis lines, or four rings and a spoke per indicator.
        QTest::addColumn<int>("minimumStrokes");
        // Every fixture is run once per theme. The minimum for the radar is 7: four rings and at
        // least three spokes.
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("%s line and columns", theme) << "line_bar_two_axes.json" << dark << 4;
            QTest::addRow("%s rating bars", theme) << "disclosure_rating_bars.json" << dark << 4;
            QTest::addRow("%s radar", theme) << "radar.json" << dark << 7;
        }
    }
    void gridStandsOutInBothThemes()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, dark);
        QFETCH(int, minimumStrokes);
        // The same palette goes into the visuals and the inputs. Mixing two themes would measure
        // strokes against backdrops they are never shown on.
        const TvrPalette &palette = TvrPalette::forDark(dark);
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(fixtureOptions(fixture)));
        test::RecordingPaintDevice device(360, 240);
        QPainter painter(&device);
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, palette);
        inputs.palette = palette;
        SuperChartPainter::paint(&painter, QSizeF(360, 240), inputs);
        painter.end();
        // The loops below pass trivially when nothing was recorded, so the number of strokes is
        // checked first.
        QVERIFY2(device.strokes().size() >= minimumStrokes, qPrintable(QString::number(device.strokes().size())));
        // The canvas is filled with the background colour, the tiles around it with the surface.
        for (const QColor &backdrop : {palette.background, palette.surface}) {
            // All recorded strokes are measured, whatever part of the chart they belong to, and
            // each has to reach the limit on both backdrops.
            for (const QColor &stroke : device.strokes()) {
                const double contrast = test::contrastOver(stroke, backdrop);
                QVERIFY2(contrast >= 1.15, qPrintable(stroke.name(QColor::HexArgb) + " on " + backdrop.name() + ": "
                                                      + QString::number(contrast)));
            }
        }
    }

    void malformedOptionsPaint_data()
    {
        QTest::addColumn<QByteArray>("options");
        // NaN and inf cannot be written as JSON numbers, so they come in as strings. Numeric
        // strings are accepted as values, which makes this a way for a non-finite number to reach
        // the axes. The negative interval could never step from the minimum to the maximum.
        QTest::newRow("nan everywhere") << QByteArray("{'xAxis':{'data':['a','b']},'yAxis':{'min':'NaN','interval':-1},'series':[{'type':'line','data':['NaN','inf']}]}");
        QTest::newRow("heat map nan") << QByteArray("{'visualMap':{'min':'NaN'},'series':[{'type':'heatmap','data':[[0,0,'NaN']]}]}");
        // A maximum that is no number, an indicator that is null, a value that is not a list, and
        // a number near the top of the double range next to a negative one.
        QTest::newRow("radar junk") << QByteArray("{'radar':{'indicator':[{'max':'x'},null]},'series':[{'type':'radar','data':[{'value':'7'},{'value':[1e308,-5]}]}]}");
        // Each slice is finite, but their sum of 2e308 is beyond the largest double, about
        // 1.8e308, and becomes infinite. Shares worked out from such a total would be 0 or NaN.
        QTest::newRow("pie huge") << QByteArray("{'series':[{'type':'pie','data':[{'value':1e308},{'value':1e308}]}]}");
    }
    void malformedOptionsPaint()
    {
        QFETCH(QByteArray, options);
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(parse(options)));
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, light());
        inputs.palette = light();
        SuperChartPainter::paint(&painter, QSizeF(300, 200), inputs);
        painter.end();
        // Getting through paint is the main check, since a crash ends the whole program. In
        // addition no axis may keep a non-finite end, because every position on it is worked out
        // from the two.
        for (const SuperChartYAxisSpec &spec : prepared->yAxisSpecs)
            QVERIFY(std::isfinite(spec.minimum) && std::isfinite(spec.maximum));
    }

    // Maps whose points, axes or grid multiply past any dashboard: prepared without
    // their points, shown as the kind's empty placeholder, painted as nothing.
    void hostileOptionsEndInPlaceholder_data()
    {
        QTest::addColumn<QString>("finding");
        QTest::addColumn<QString>("placeholder");
        // Empty series are not free: a series is filled up to one point per category, so 16,000 x
        // 10,000 would become 160 million points from a small file.
        QTest::newRow("16,000 categories x 10,000 empty series")
            << "oom-series-x-categories-62k.json" << QStringLiteral("暂无图表数据");
        QTest::newRow("16,000 categories x 1,000 empty series")
            << "slow-series-x-categories-35k.json" << QStringLiteral("暂无图表数据");
        QTest::newRow("8,000 value axes over 8,000 categories")
            << "slow-8000-y-axes-40k.json" << QStringLiteral("暂无图表数据");
        // The grid is rows times columns whatever the number of cells: 3,900 x 3,900 is over 15
        // million positions.
        QTest::newRow("heat map with 3,900 distinct rows and columns")
            << "slow-heatmap-grid-62k.json" << QStringLiteral("暂无热力图数据");
        QTest::newRow("radar with 10,000 indicators") << "radar-10k-indicators.json" << QStringLiteral("暂无雷达图数据");
        QTest::newRow("pie with 10,000 slices") << "pie-10k-slices.json" << QStringLiteral("暂无饼图数据");
    }
    void hostileOptionsEndInPlaceholder()
    {
        QFETCH(QString, finding);
        QFETCH(QString, placeholder);
        const Json options = findingOptions(finding);
        // A file that is missing or cannot be parsed arrives as null and is stopped here, so the
        // row cannot be judged on an empty map.
        QVERIFY(options.is_object() && !options.empty());
        auto prepared = std::make_shared<const PreparedChartOptions>(PreparedChartOptions::from(options));
        QVERIFY(prepared->exceedsLimits);
        qsizetype points = 0;
        for (const QList<ChartSeriesDatum> &series : prepared->seriesData)
            points += series.size();
        QCOMPARE(points, 0);
        QCOMPARE(prepared->pointCount, 0);
        // Axes and heat map labels may still be present after the limit was hit, but only up to
        // their own limits. Everything that grows with the data has to be empty.
        QVERIFY(prepared->yAxisSpecs.size() <= PreparedChartOptions::kMaxValueAxes);
        QVERIFY(prepared->pieData.isEmpty());
        if (prepared->radar)
            QVERIFY(prepared->radar->indicators.isEmpty() && prepared->radar->data.isEmpty());
        if (prepared->heatMap) {
            QVERIFY(prepared->heatMap->data.cells.isEmpty());
            QVERIFY(prepared->heatMap->data.xLabels.size() * prepared->heatMap->data.yLabels.size()
                    <= PreparedChartOptions::kMaxHeatMapGrid);
        }
        const PreparedChartVisuals visuals = PreparedChartVisuals::from(*prepared, light());
        const auto shown = superChartPlaceholder(*prepared, visuals);
        QCOMPARE(shown ? shown->message : QString(), placeholder);

        // The cartesian geometry is asked for with every kind, pies and radars included, and has
        // to come back without series or axis widths.
        const CartesianGeometry g = SuperChartPainter::cartesianGeometry(*prepared, QSizeF(1200, 700), {});
        QVERIFY(g.lines.isEmpty() && g.columns.isEmpty() && g.leftAxisWidths.isEmpty());
        QImage image(QSize(1200, 700), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = visuals;
        inputs.palette = light();
        inputs.expanded = true;
        SuperChartPainter::paint(&painter, image.size(), inputs, &g);
        painter.end();
        // Not a single pixel: no grid, axis or frame may be left behind, since the placeholder is
        // shown in its place.
        QCOMPARE(paintedPixels(image, 0), 0);
    }

    // Just inside each limit a map prepares and paints; one past it, the kind's placeholder.
    void limitEdges_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("placeholder");
        // Builds bars and lines in turn. Every series has just three values however many
        // categories there are, so the total of categories times series is reached through the
        // filling up and not through the input.
        const auto cartesian = [](qsizetype categories, qsizetype series, qsizetype axes) {
            Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
            for (qsizetype i = 0; i < categories; ++i)
                options["xAxis"]["data"].push_back(i);
            for (qsizetype i = 0; i < series; ++i)
                options["series"].push_back({{"type", i % 2 ? "line" : "bar"}, {"data", {1, 5, 3}}});
            // With axes = 0 the loop never runs and the map has no "yAxis" at all, which is the
            // ordinary case of a default axis.
            for (qsizetype i = 0; i < axes; ++i)
                options["yAxis"].push_back({{"type", "value"}});
            return QByteArray::fromStdString(options.dump());
        };
        // Only two opposite corner cells are given, so it is the number of labels and not of cells
        // that meets the limit. The corners are distinct as long as one side is longer than 1.
        const auto heatMap = [](qsizetype columns, qsizetype rows) {
            Json options = {{"xAxis", {{"data", Json::array()}}}, {"yAxis", {{"data", Json::array()}}}};
            for (qsizetype i = 0; i < columns; ++i)
                options["xAxis"]["data"].push_back("c" + std::to_string(i));
            for (qsizetype i = 0; i < rows; ++i)
                options["yAxis"]["data"].push_back("r" + std::to_string(i));
            options["series"] = Json::array({{{"type", "heatmap"},
                                              {"data", Json::array({Json::array({0, 0, 1}),
                                                                    Json::array({columns - 1, rows - 1, 2})})}}});
            return QByteArray::fromStdString(options.dump());
        };
        const QString chart = QStringLiteral("暂无图表数据");
        const QString heat = QStringLiteral("暂无热力图数据");
        const qsizetype points = PreparedChartOptions::kMaxSeriesPoints;
        const qsizetype series = PreparedChartOptions::kMaxSeries;
        const qsizetype axes = PreparedChartOptions::kMaxValueAxes;
        const qsizetype grid = PreparedChartOptions::kMaxHeatMapGrid;
        const qsizetype side = PreparedChartOptions::kMaxHeatMapSide;
        // The division may round down, and the pair of rows still works: the rounded share never
        // goes over the limit, and one category more always does. With 10 points and 3 series, 3 x
        // 3 = 9 fits and 4 x 3 = 12 does not.
        QTest::newRow("categories x series at the limit") << cartesian(points / series, series, 0) << QString();
        QTest::newRow("one category more") << cartesian(points / series + 1, series, 0) << chart;
        // Three categories keep the number of points small, so it is the limit on series that is
        // hit and not the one on points. The axis rows below use small data for the same reason.
        QTest::newRow("one series more") << cartesian(3, series + 1, 0) << chart;
        QTest::newRow("value axes at the limit") << cartesian(3, 2, axes) << QString();
        QTest::newRow("one value axis more") << cartesian(3, 2, axes + 1) << chart;
        QTest::newRow("heat-map grid at the limit") << heatMap(grid / 250, 250) << QString();
        QTest::newRow("one heat-map column more") << heatMap(grid / 250 + 1, 250) << heat;
        // A single column keeps the grid as small as its longest side, so these two rows test the
        // limit on one side apart from the limit on the grid.
        QTest::newRow("heat-map side at the limit") << heatMap(1, side) << QString();
        QTest::newRow("one heat-map row more") << heatMap(1, side + 1) << heat;
        const auto pie = [](qsizetype slices) {
            Json data = Json::array();
            for (qsizetype i = 0; i < slices; ++i)
                data.push_back({{"name", "片" + std::to_string(i)}, {"value", 1}});
            // In such a braced list, pairs that begin with a string become an object. The extra
            // pair of braces makes "series" a list holding one object.
            return QByteArray::fromStdString(Json{{"series", {{{"type", "pie"}, {"data", data}}}}}.dump());
        };
        const auto radar = [](qsizetype items, qsizetype indicators) {
            Json list = Json::array();
            for (qsizetype i = 0; i < indicators; ++i)
                list.push_back({{"name", "指标" + std::to_string(i)}, {"max", 100}});
            Json data = Json::array();
            // Every item has four values whatever the number of indicators, so the lists need not
            // match in length for the map to be accepted.
            for (qsizetype s = 0; s < items; ++s)
                data.push_back({{"name", "对象" + std::to_string(s)}, {"value", Json::array({50, 80, 20, 70})}});
            return QByteArray::fromStdString(
                Json{{"radar", {{"indicator", list}}}, {"series", {{{"type", "radar"}, {"data", data}}}}}.dump());
        };
        const qsizetype slices = PreparedChartOptions::kMaxPieSlices;
        const qsizetype items = PreparedChartOptions::kMaxRadarItems;
        const qsizetype spokes = PreparedChartOptions::kMaxRadarIndicators;
        QTest::newRow("pie slices at the limit") << pie(slices) << QString();
        QTest::newRow("one pie slice more") << pie(slices + 1) << QStringLiteral("暂无饼图数据");
        QTest::newRow("radar at the limits") << radar(items, spokes) << QString();
        QTest::newRow("one radar item more") << radar(items + 1, spokes) << QStringLiteral("暂无雷达图数据");
        QTest::newRow("one radar indicator more") << radar(items, spokes + 1) << QStringLiteral("暂无雷达图数据");
    }
    void limitEdges()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, placeholder);
        // The text comes from dump() and already has double quotes, so it is parsed directly and
        // not through the helper that swaps quotes.
        auto prepared = std::make_shared<const PreparedChartOptions>(
            PreparedChartOptions::from(parseJson(options.toStdString()).value_or(Json())));
        // In these rows a placeholder appears only because of a limit, so the flag and the message
        // have to agree.
        QCOMPARE(prepared->exceedsLimits, !placeholder.isEmpty());
        const PreparedChartVisuals visuals = PreparedChartVisuals::from(*prepared, light());
        const auto shown = superChartPlaceholder(*prepared, visuals);
        QCOMPARE(shown ? shown->message : QString(), placeholder);
        if (prepared->exceedsLimits) {
            QCOMPARE(prepared->pointCount, 0);
            QVERIFY(prepared->seriesData.isEmpty() && prepared->pieData.isEmpty());
            QVERIFY(!prepared->radar || prepared->radar->data.isEmpty());
            // Nothing was kept to paint, so rows past a limit end here. The checks below are for
            // charts that were accepted in full.
            return;
        }
        // Accepted maps must arrive whole, not shortened to fit. For bars and lines that means one
        // point per category in every series, although the input had three values each.
        if (prepared->isCartesian) {
            QCOMPARE(prepared->seriesData.size(), prepared->series.size());
            for (const QList<ChartSeriesDatum> &points : prepared->seriesData)
                QCOMPARE(points.size(), prepared->categories.size());
            QCOMPARE(prepared->pointCount, prepared->categories.size() * prepared->series.size());
        } else if (prepared->heatMap) {
            QCOMPARE(prepared->heatMap->data.cells.size(), 2);
        } else if (prepared->radar) {
            QCOMPARE(prepared->radar->indicators.size(), PreparedChartOptions::kMaxRadarIndicators);
            QCOMPARE(prepared->radar->data.size(), PreparedChartOptions::kMaxRadarItems);
        } else {
            QCOMPARE(prepared->pieData.size(), PreparedChartOptions::kMaxPieSlices);
        }
        const QSize size(600, 400);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = visuals;
        inputs.palette = light();
        SuperChartPainter::paint(&painter, size, inputs);
        painter.end();
        QVERIFY(paintedPixels(image, 0) > 500);
    }

    // Cells on a taken position are dropped: the first one is painted and shown by the tooltip.
    void heatMapKeepsOneCellAPosition()
    {
        Json data = Json::array();
        // All 20,000 cells claim position (0, 0) with the values 5, 6, 7 and so on. The last cell,
        // at (1, 0), shows that cells after the repeats are still read.
        for (int i = 0; i < 20000; ++i)
            data.push_back({0, 0, i + 5});
        data.push_back({1, 0, 3});
        const Json options = {{"xAxis", {{"data", {"一", "二"}}}}, {"yAxis", {{"data", {"甲"}}}},
                              {"series", {{{"type", "heatmap"}, {"data", data}}}}};
        const PreparedChartOptions prepared = PreparedChartOptions::from(options);
        // Repeats do not count towards the limits: 20,001 entries on a grid of two positions are
        // accepted.
        QVERIFY(!prepared.exceedsLimits);
        const QList<HeatMapChartCell> &cells = prepared.heatMap->data.cells;
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0).value, 5.0);
        QCOMPARE(cells.at(1).value, 3.0);
        test::RecordingPaintDevice device(336, 200);
        QPainter painter(&device);
        // The painter gets a pointer into the prepared options, which therefore have to outlive
        // the call. The two empty optionals leave out the optional inputs.
        HeatMapChartPainter::paint(&painter, QSizeF(336, 200), {&*prepared.heatMap, light(), std::nullopt, std::nullopt});
        painter.end();
        // The axis labels are not digits, so a recorded "5" can only be the value of the first
        // cell, and a "6" would mean that a dropped cell was drawn.
        QCOMPARE(device.texts().count(QStringLiteral("5")), 1);
        QVERIFY(!device.texts().contains(QStringLiteral("6")));
    }

    // What a full map inside the limits draws is bounded by the pixels, not by its cells,
    // rows or columns: one image of the grid and labels at least a few pixels apart.
    void heatMapDrawsWhatThePixelsShow_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("size");
        QTest::newRow("400 x 250 in a tile") << 400 << 250 << QSize(336, 200);
        QTest::newRow("400 x 250 full screen") << 400 << 250 << QSize(1400, 760);
        QTest::newRow("1 x 1,000 full screen") << 1 << 1000 << QSize(1400, 760);
    }
    void heatMapDrawsWhatThePixelsShow()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSize, size);
        Json xs = Json::array(), ys = Json::array(), data = Json::array();
        for (int x = 0; x < columns; ++x)
            xs.push_back(std::to_string(x));
        for (int y = 0; y < rows; ++y)
            ys.push_back(std::to_string(y));
        // Every position gets a cell, up to 100,000 of them. The remainder keeps values from 0 to
        // 96, which is exactly the range set in visualMap, so the whole colour scale is used.
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y)
                data.push_back({x, y, (x * 7 + y * 13) % 97});
        const Json options = {{"xAxis", {{"data", xs}, {"splitArea", {{"show", true}}}}}, {"yAxis", {{"data", ys}}},
                              {"visualMap", {{"min", 0}, {"max", 96}}}, {"series", {{{"type", "heatmap"}, {"data", data}}}}};
        const PreparedChartOptions prepared = PreparedChartOptions::from(options);
        QCOMPARE(prepared.heatMap->data.cells.size(), columns * rows);
        test::RecordingPaintDevice device(size.width(), size.height());
        QPainter painter(&device);
        HeatMapChartPainter::paint(&painter, size, {&*prepared.heatMap, light(), std::nullopt, std::nullopt});
        painter.end();
        // At most four shapes for a full grid: the cells have to go out together as one image and
        // not as a rectangle each.
        QVERIFY2(device.shapes() <= 4, qPrintable(QString::number(device.shapes())));
        // Column labels lie along the width and row labels along the height, so there can be at
        // most width plus height divided by the smallest pitch, with four to spare. Cutting the
        // pitch to an int only makes this bound a little looser.
        const int pitch = int(HeatMapChartPainter::kSmallestLabelPitch);
        QVERIFY2(device.texts().size() <= (size.width() + size.height()) / pitch + 4,
                 qPrintable(QString::number(device.texts().size())));
        // The grid is still painted: the image covers the plot.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        painter.begin(&image);
        HeatMapChartPainter::paint(&painter, size, {&*prepared.heatMap, light(), std::nullopt, std::nullopt});
        painter.end();
        QVERIFY(paintedPixels(image, 0) > size.width() * size.height() / 2);
    }

    // The demo dashboards stay far inside the limits.
    void demoChartsWithinLimits()
    {
        QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/../fake_platform/scenarios/demo.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Json demo = parseJson(QString::fromUtf8(file.readAll())).value_or(Json());
        QList<Json> charts;
        // Written as a std::function because the lambda calls itself, which it could not do
        // through an auto variable. It walks objects and lists to any depth and does not look for
        // further charts inside an option map it has found.
        const std::function<void(const Json &)> collect = [&](const Json &node) {
            if (node.is_object()) {
                for (auto it = node.begin(); it != node.end(); ++it) {
                    // The options may be stored as an object or as a string holding JSON, and both
                    // forms have to end up as the same kind of value.
                    if (it.key() == "chartOptions")
                        charts << (it->is_string() ? parseJson(it->get<std::string>()).value_or(Json()) : *it);
                    else
                        collect(*it);
                }
            } else if (node.is_array()) {
                for (const Json &item : node)
                    collect(item);
            }
        };
        collect(demo);
        // Without this, a changed layout of the demo file could leave the list empty and the loop
        // below would check nothing.
        QVERIFY(charts.size() >= 8);
        for (const Json &options : std::as_const(charts)) {
            const PreparedChartOptions prepared = PreparedChartOptions::from(options);
            QVERIFY(!prepared.exceedsLimits);
            // An unsupported chart shows its placeholder by design, so only the kinds that can be
            // drawn must do without one.
            if (superChartKind(prepared) != SuperChartKind::unsupported)
                QVERIFY(!superChartPlaceholder(prepared, PreparedChartVisuals::from(prepared, light())));
        }
    }

    // A window start that is not a real number (a zoom around a NaN focus) starts at the
    // first category; infinities clamp to the ends.
    void windowOutsideTheReals_data()
    {
        // The fixture has five categories. A window of 2 can start at 3 at the latest (5 - 2),
        // which is where +inf and 1e300 end up, while -inf ends up at 0.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("first");
        const double nan = std::nan("");
        QTest::newRow("NaN start, zoomed") << nan << 2.0 << 0.0;
        // A negative count means that all categories are shown, and then 0 is the only possible
        // start.
        QTest::newRow("NaN start, all") << nan << -1.0 << 0.0;
        QTest::newRow("+inf start") << qInf() << 2.0 << 3.0;
        QTest::newRow("-inf start") << -qInf() << 2.0 << 0.0;
        // A count that is not finite also falls back to all categories, so the valid start of 1 is
        // moved to 0.
        QTest::newRow("NaN count") << 1.0 << nan << 0.0;
        QTest::newRow("+inf count") << 1.0 << qInf() << 0.0;
        QTest::newRow("start far past the end") << 1e300 << 2.0 << 3.0;
    }
    void windowOutsideTheReals()
    {
        QFETCH(double, start);
        QFETCH(double, count);
        auto prepared = std::make_shared<const PreparedChartOptions>(
            PreparedChartOptions::from(fixtureOptions(QStringLiteral("line_bar_two_axes.json"))));
        // The expected starts in the rows hold only for five categories, so a changed fixture is
        // reported here first.
        QCOMPARE(prepared->categories.size(), 5);
        const QSizeF size(400, 240);
        const CartesianGeometry g = SuperChartPainter::cartesianGeometry(*prepared, size, {start, count});
        QTEST(g.firstCategory, "first");
        // The slot is the plot width divided by the number of categories shown, so a bad count
        // would appear here as zero, infinity or NaN and spread to every column and tap.
        QVERIFY(std::isfinite(g.slot) && g.slot > 0);
        QVERIFY(g.columns.at(0).size() <= 5);
        for (const QRectF &rect : g.columns.at(0))
            QVERIFY(std::isfinite(rect.left()) && std::isfinite(rect.right()));
        // Whatever window was asked for, the middle of the plot has to fall on a category, or taps
        // would stop working after a broken zoom.
        QVERIFY(SuperChartPainter::categoryAt(g, *prepared, g.plot.center()).has_value());
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SuperChartPainter::Inputs inputs;
        inputs.prepared = prepared;
        inputs.visuals = PreparedChartVisuals::from(*prepared, light());
        inputs.palette = light();
        // The same raw window is given to the painter as to the geometry, so both have to bring it
        // into range in the same way.
        inputs.window = {start, count};
        SuperChartPainter::paint(&painter, size, inputs, &g);
        painter.end();
        QVERIFY(paintedPixels(image, 0) > 500);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc generates for it has to
// be included at the end, after the class is complete.
TVR_TEST_MAIN(TestSuperChartPainter)
#include "tst_super_chart_painter.moc"
