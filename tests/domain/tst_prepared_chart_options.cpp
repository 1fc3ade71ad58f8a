/*
 * Runs chart options, written as JSON, through PreparedChartOptions::from and checks the axes,
 * categories, series values, heat map, radar and pie data that come out, along with the helpers
 * for colours, truth values and axis steps. Inputs come from table rows through chartJson or from
 * fixture files through chartFixture; both fall back to a null Json when the input can't be read.
 * Qt Test fills the table in x_data and then runs x once per row. The last slot works on a cache
 * reached through static calls, so it counts from the size it finds.
 */
#include "domain/models/prepared_chart_options.h"
#include "support/test_main.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace tvr;

namespace {

// Test JSON is written with single quotes.
Json chartJson(QByteArray text)
{
    // The replacement hits each single quote, so a row can't hold an apostrophe inside a text. The
    // parameter is taken by value because it is changed here.
    text.replace('\'', '"');
    return parseJson(std::string_view(text.constData(), size_t(text.size()))).value_or(Json());
}

Json chartFixture(const QString &name)
{
    // The directory comes from the environment. A file that can't be opened gives a null Json, so
    // a wrong path shows up later as failed checks on the content.
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/charts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseJson(QString::fromUtf8(file.readAll())).value_or(Json());
}

QList<double> values(const QList<ChartSeriesDatum> &points)
{
    QList<double> result;
    for (const ChartSeriesDatum &p : points)
        result << p.value;
    return result;
}

// QVERIFY returns from the function it stands in, so a failure here ends this helper but not the
// calling slot; the test is still marked as failed.
void verifySaneAxes(const PreparedChartOptions &prepared)
{
    for (const SuperChartYAxisSpec &spec : prepared.yAxisSpecs) {
        QVERIFY(std::isfinite(spec.minimum) && std::isfinite(spec.maximum) && std::isfinite(spec.interval));
        QVERIFY(spec.maximum > spec.minimum);
        QVERIFY(spec.interval > 0);
        QVERIFY2((spec.maximum - spec.minimum) / spec.interval <= 100.0 + 1e-9, "more than 100 ticks");
    }
}

} // namespace

class TestPreparedChartOptions : public QObject
{
    Q_OBJECT

private slots:
    void axisBounds_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("interval");
        // The rows leave out the opening brace; axisBounds() puts it in front of the text.
        const QByteArray x = "'xAxis':{'data':['a','b','c']},";
        // The row with step 25 further down shows the raw top of this data: 33, a tenth above 30.
        // Here the chosen step of 10 lifts it to the next multiple, 40, and the bottom stays at 0
        // although the smallest bar is 12.
        QTest::newRow("12 30 18") << x + "'series':[{'type':'bar','data':[12,30,18]}]}" << 0.0 << 40.0 << 10.0;
        QTest::newRow("-5 15") << x + "'series':[{'type':'line','data':[-5,15]}]}" << -10.0 << 20.0 << 10.0;
        QTest::newRow("all 7") << x + "'series':[{'type':'bar','data':[7,7,7]}]}" << 0.0 << 8.0 << 2.0;
        // With nothing but zeros the range would have no width, so it opens by one on either side.
        QTest::newRow("only 0") << x + "'series':[{'type':'bar','data':[0]}]}" << -1.0 << 1.0 << 0.5;
        QTest::newRow("min 5 max 5") << x + "'yAxis':{'min':5,'max':'5'},'series':[{'type':'bar','data':[1]}]}"
                                     << 4.0 << 6.0 << 0.5;
        // A usable given step is kept as it is, and the top stays at 33, which is not a multiple
        // of 25.
        QTest::newRow("interval text 25 unsnapped")
            << x + "'yAxis':{'interval':'25'},'series':[{'type':'bar','data':[12,30,18]}]}" << 0.0 << 33.0 << 25.0;
        QTest::newRow("interval 0 falls back")
            << x + "'yAxis':{'interval':0},'series':[{'type':'bar','data':[12,30,18]}]}" << 0.0 << 40.0 << 10.0;
        // 33 / 0.001 would be 33000 ticks, so the given step is dropped and the automatic 10 comes
        // back.
        QTest::newRow("interval giving 33000 ticks falls back")
            << x + "'yAxis':{'interval':0.001},'series':[{'type':'bar','data':[12,30,18]}]}" << 0.0 << 40.0
            << 10.0;
        QTest::newRow("NaN text counts as 0") << x + "'series':[{'type':'bar','data':['NaN','NaN']}]}" << -1.0
                                              << 1.0 << 0.5;
        QTest::newRow("min above max swapped")
            << x + "'yAxis':{'min':40,'max':10},'series':[{'type':'bar','data':[12]}]}" << 10.0 << 40.0 << 10.0;
    }
    void axisBounds()
    {
        QFETCH(QByteArray, options);
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson("{" + options));
        QCOMPARE(prepared.yAxisSpecs.size(), 1);
        const SuperChartYAxisSpec &spec = prepared.yAxisSpecs.front();
        QTEST(spec.minimum, "minimum");
        QTEST(spec.maximum, "maximum");
        QTEST(spec.interval, "interval");
    }

    void niceInterval_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // Steps are rounded up to 1, 2, 5 or 10 times a power of ten: 8.25 and 6 both go to 10,
        // 0.15 to 0.2 and 0.04 to 0.05, while 0.5 already fits. Zero and infinity can't be scaled
        // that way and give 1.
        QTest::newRow("8.25") << 8.25 << 10.0;
        QTest::newRow("6") << 6.0 << 10.0;
        QTest::newRow("0.5") << 0.5 << 0.5;
        QTest::newRow("0.15 gives exact 0.2") << 0.15 << 0.2;
        QTest::newRow("0.04 gives exact 0.05") << 0.04 << 0.05;
        QTest::newRow("1.75") << 1.75 << 2.0;
        QTest::newRow("0") << 0.0 << 1.0;
        QTest::newRow("inf") << qInf() << 1.0;
    }
    void niceInterval()
    {
        QFETCH(double, x);
        QTEST(PreparedChartOptions::niceAxisInterval(x), "expected");
    }

    void semanticAxis_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("points");
        const QByteArray x = "'xAxis':{'data':['甲','乙','丙']},";
        // Rating grades are put in ascending order, and a point is the position in that order: AA
        // is 1, A is 0, AAA is 2.
        QTest::newRow("grades sorted") << x + "'series':[{'type':'line','data':['AA','A','AAA']}]}"
                                       << QStringList{"A", "AA", "AAA"} << QList<double>{1, 0, 2};
        // A y axis that merely repeats the x categories says nothing about the values, so no
        // labels are made and the text values read as 0.
        QTest::newRow("axis repeats categories")
            << x + "'yAxis':{'data':['甲','乙','丙']},'series':[{'type':'line','data':['AA','A','AAA']}]}"
            << QStringList() << QList<double>{0, 0, 0};
        // The order given by the axis is kept. 好 is not on it and falls to 0, the same position as
        // 差.
        QTest::newRow("one-character words keep axis order")
            << x + "'yAxis':{'data':['差','中','优']},'series':[{'type':'bar','data':['优','差','好']}]}"
            << QStringList{"差", "中", "优"} << QList<double>{2, 0, 0};
        QTest::newRow("company names are not ordinal")
            << x + "'series':[{'type':'bar','data':['云岭公司','青川','北辰酒业集']}]}"
            << QStringList{"云岭公司", "青川", "北辰酒业集"} << QList<double>{0, 1, 2};
    }
    void semanticAxis()
    {
        QFETCH(QByteArray, options);
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson("{" + options));
        QCOMPARE(prepared.yAxisSpecs.size(), 1);
        QTEST(prepared.yAxisSpecs.front().labels, "labels");
        QTEST(values(prepared.seriesData.front()), "points");
        // An axis without labels is not held to this range. With labels the axis runs over their
        // positions, three labels giving 0 to 2; the lower limit of 1 keeps a single label from
        // producing an axis without width.
        if (!prepared.yAxisSpecs.front().labels.isEmpty()) {
            QCOMPARE(prepared.yAxisSpecs.front().minimum, 0.0);
            QCOMPARE(prepared.yAxisSpecs.front().maximum,
                     std::max(1.0, double(prepared.yAxisSpecs.front().labels.size() - 1)));
            QCOMPARE(prepared.yAxisSpecs.front().interval, 1.0);
        }
    }

    void yAxisIndexes()
    {
        // The highest index in use is 2, so three axes are prepared although yAxis describes one,
        // and -1 adds none. The text '1' and the number 1.7 both end on axis 1.
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson("{'xAxis':{'data':['a','b']},'yAxis':{'type':'value','max':100},'series':[{'type':'bar','data':[1,2]},{'type':'line','yAxisIndex':2,'data':[3,4]},{'type':'line','yAxisIndex':'1','data':[50,60]},{'type':'line','yAxisIndex':-1,'data':[5,5]},{'type':'line','yAxisIndex':1.7,'data':[70,80]}]}"));
        QCOMPARE(prepared.yAxisSpecs.size(), 3);
        QCOMPARE(prepared.yAxisSpecs.at(0).maximum, 100.0); // explicit on axis 0 only
        QCOMPARE(prepared.yAxisSpecs.at(1).id, QStringLiteral("super-chart-y-axis-1"));
        QVERIFY(!prepared.yAxisSpecs.at(0).opposite);
        QVERIFY(prepared.yAxisSpecs.at(1).opposite);
        QVERIFY(!prepared.yAxisSpecs.at(2).opposite);
        // Axis 1 gathers "1" and 1.7: 50…80, padded to 88, step 50.
        QCOMPARE(prepared.yAxisSpecs.at(1).maximum, 100.0);
        QCOMPARE(prepared.yAxisSpecs.at(1).interval, 50.0);
        QCOMPARE(prepared.yAxisSpecs.at(2).maximum, 6.0); // 4.4 snapped by 2
        QCOMPARE(prepared.seriesData.size(), 5);
    }

    void categories_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("horizontal");
        // Plain rank numbers on the x axis give way to the company names in the data, read from
        // name or company. The third element has neither, so its axis label 3 stays.
        QTest::newRow("ranking x labels against company names")
            << QByteArray("{'xAxis':{'data':['1','2','3']},'series':[{'type':'bar','data':[{'name':'云岭酿造','value':3},{'company':'青川酒业','value':2},{'value':1}]}]}")
            << QStringList{"云岭酿造", "青川酒业", "3"} << false;
        // x is a value axis, so the labels come from y, yet with a line series the chart does not
        // count as horizontal bars.
        QTest::newRow("y categories on a value x axis")
            << QByteArray("{'xAxis':{'type':'value'},'yAxis':{'data':['云岭股份公司','青川酒业公司']},'series':[{'type':'line','data':[3,'4.5']}]}")
            << QStringList{"云岭股份公司", "青川酒业公司"} << false;
        QTest::newRow("plain x categories") << QByteArray("{'xAxis':[{'data':['Q1',2,{'value':'Q3'}]}],'series':[{'type':'bar','data':[1,2,3]}]}")
                                            << QStringList{"Q1", "2", "Q3"} << false;
        QTest::newRow("no axis data: data categories")
            << QByteArray("{'series':[{'type':'bar','data':[['甲',1],['乙',2]]}]}") << QStringList{"甲", "乙"}
            << false;
        // A category y axis, a value x axis and nothing but bars: that combination turns the chart
        // on its side. The next row adds a line, and then neither the orientation nor the y labels
        // survive.
        QTest::newRow("horizontal bars") << QByteArray("{'xAxis':{'type':'value'},'yAxis':{'type':'category','data':['甲','乙']},'series':[{'type':'bar','data':[1,2]}]}")
                                         << QStringList{"甲", "乙"} << true;
        QTest::newRow("a line makes it vertical") << QByteArray("{'xAxis':{'type':'value'},'yAxis':{'type':'category','data':['甲','乙']},'series':[{'type':'bar','data':[1,2]},{'type':'line','data':[1,2]}]}")
                                                  << QStringList{"1", "2"} << false;
    }
    void categories()
    {
        QFETCH(QByteArray, options);
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson(options));
        QVERIFY(prepared.isCartesian);
        QTEST(prepared.categories, "categories");
        QTEST(prepared.isHorizontalBar, "horizontal");
    }

    void disclosureRatingBars()
    {
        const Json card = chartFixture(QStringLiteral("disclosure_rating_bars.json"));
        // chartFixture gives a null Json for a missing file, and the subscript on the const Json
        // below needs an object that has the key.
        QVERIFY(card.is_object());
        const PreparedChartOptions prepared = PreparedChartOptions::from(card["chartOptions"]);
        QVERIFY(prepared.isHorizontalBar);
        QCOMPARE(prepared.yAxisSpecs.size(), 1);
        const SuperChartYAxisSpec &spec = prepared.yAxisSpecs.front();
        QCOMPARE(spec.id, QStringLiteral("super-chart-value-axis"));
        // The six grades are labels, lowest first, though the bars use four of them. AAA is at
        // position 5, so the points 5, 4, 3, 2 stand for AAA, AA, A and B, and the maximum is 6 -
        // 1.
        QCOMPARE(spec.labels, (QStringList{"D", "C", "B", "A", "AA", "AAA"}));
        QCOMPARE(spec.minimum, 0.0);
        QCOMPARE(spec.maximum, 5.0);
        QCOMPARE(spec.interval, 1.0);
        QCOMPARE(values(prepared.seriesData.front()), (QList<double>{5, 4, 3, 2}));
    }

    void kinds_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("cartesian");
        QTest::addColumn<bool>("heatMap");
        QTest::addColumn<bool>("radar");
        QTest::newRow("no series") << QByteArray("{}") << "" << false << false << false;
        QTest::newRow("series not a list") << QByteArray("{'series':{'type':'bar'}}") << "" << false << false
                                           << false;
        QTest::newRow("nulls") << QByteArray("{'series':[null,{'type':null,'data':null}],'xAxis':null}") << ""
                               << false << false << false;
        // The type is that of the first series, lower-cased, while one line series further on is
        // enough to make the chart cartesian.
        QTest::newRow("pie then line") << QByteArray("{'series':[{'type':'Pie','data':[]},{'type':'line'}]}")
                                       << "pie" << true << false << false;
        QTest::newRow("radar") << QByteArray("{'series':[{'type':'radar'}]}") << "radar" << false << false << true;
        QTest::newRow("heat map") << QByteArray("{'series':[{'type':'heatmap'}]}") << "heatmap" << false << true
                                  << false;
    }
    void kinds()
    {
        QFETCH(QByteArray, options);
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson(options));
        QTEST(prepared.type, "type");
        QTEST(prepared.isCartesian, "cartesian");
        QTEST(prepared.heatMap.has_value(), "heatMap");
        QTEST(prepared.radar.has_value(), "radar");
    }

    void heatMapGrid_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("xLabels");
        QTest::addColumn<QStringList>("yLabels");
        QTest::addColumn<int>("cells"); // one a position: the first
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("no axis data") << QByteArray("{'series':[{'type':'heatmap','data':[[0,0,5],[1,0,3],[0,1,2]]}]}")
                                      << QStringList{"0", "1"} << QStringList{"0", "1"} << 3 << 2.0 << 5.0;
        // Index 10 lies beyond the two labels and is appended as a column of its own, labelled 10.
        // The second row at that position is dropped, leaving two cells.
        QTest::newRow("x 10 twice: one column") << QByteArray("{'xAxis':{'data':['a','b']},'yAxis':{'data':['r']},'series':[{'type':'heatmap','data':[[10,0,1],[10,0,2],[1,0,3]]}]}")
                                                << QStringList{"a", "b", "10"} << QStringList{"r"} << 2 << 1.0 << 3.0;
        // A bound of 0 must not be taken for a missing one: it is used although the smallest value
        // is 3. The max is not given and comes from the data.
        QTest::newRow("visualMap min 0") << QByteArray("{'visualMap':{'min':0},'series':[{'type':'heatmap','data':[[0,0,3],[1,0,9]]}]}")
                                         << QStringList{"0", "1"} << QStringList{"0"} << 2 << 0.0 << 9.0;
        QTest::newRow("visualMap min 0.0 counts like 0") << QByteArray("{'visualMap':{'min':0.0,'max':'12'},'series':[{'type':'heatmap','data':[[0,0,3],[1,0,9]]}]}")
                                                         << QStringList{"0", "1"} << QStringList{"0"} << 2 << 0.0
                                                         << 12.0;
        // The first two rows are readable and fall on the same position, so one cell remains, the
        // one with 4. The scale still runs to 6, because the dropped duplicate counts for it.
        QTest::newRow("map rows and skipped rows") << QByteArray("{'xAxis':{'data':['a']},'yAxis':{'data':['r']},'series':[{'type':'heatmap','data':[{'x':'a','y':'r','count':4},{'value':[0,0,6]},[1,2],{},7]}]}")
                                                   << QStringList{"a"} << QStringList{"r"} << 1 << 4.0 << 6.0;
        // Without rows the grid stays empty: the x label from the axis is left out as well.
        QTest::newRow("no rows: empty grid") << QByteArray("{'xAxis':{'data':['a']},'series':[{'type':'heatmap'}]}")
                                             << QStringList() << QStringList() << 0 << 0.0 << 0.0;
    }
    void heatMapGrid()
    {
        QFETCH(QByteArray, options);
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson(options));
        QVERIFY(prepared.heatMap);
        const HeatMapChartData &grid = prepared.heatMap->data;
        QTEST(grid.xLabels, "xLabels");
        QTEST(grid.yLabels, "yLabels");
        QTEST(int(grid.cells.size()), "cells");
        QTEST(grid.min, "min");
        QTEST(grid.max, "max");
        for (const HeatMapChartCell &cell : grid.cells) {
            QVERIFY(cell.xIndex >= 0 && cell.xIndex < grid.xLabels.size());
            QVERIFY(cell.yIndex >= 0 && cell.yIndex < grid.yLabels.size());
        }
    }

    void heatMapOptions()
    {
        // The heat map is copied out, because the PreparedChartOptions it belongs to is a
        // temporary. The optional is dereferenced unchecked, so the text must contain a heat map
        // series.
        const auto prepare = [](const QByteArray &text) { return *PreparedChartOptions::from(chartJson(text)).heatMap; };
        const QByteArray data = "'data':[[0,0,3.0],[1,0,2.5],[1,1,'NaN']]";
        const PreparedHeatMapOptions plain = prepare("{'series':[{'type':'heatmap'," + data + "}]}");
        QVERIFY(plain.showLabels);
        QVERIFY(!plain.hasVisualMap);
        QCOMPARE(plain.seriesName, QStringLiteral("系列1"));
        QCOMPARE(plain.data.palette, (QList<QRgb>{0xFFEAF4FF, 0xFFD97706, 0xFFD97706, 0xFF6E6E7A}));
        QCOMPARE(plain.data.cells.at(0).label, QStringLiteral("3"));
        QCOMPARE(plain.data.cells.at(1).label, QStringLiteral("2.5"));
        // A cell keeps NaN, unlike a bar or line value, where the same text reads as 0.
        QVERIFY(std::isnan(plain.data.cells.at(2).value));
        QCOMPARE(plain.data.max, 3.0); // the NaN cell does not widen the scale

        const PreparedHeatMapOptions styled = prepare("{'visualMap':{'inRange':{'color':['#112233','rgb(1,2,3)']}},'xAxis':{'splitArea':{'show':'yes'}},'series':[{'type':'heatmap','name':'动销','label':{'fontSize':10},"
                                                      + data + "}]}");
        // A label object without show turns the labels off, whereas plain, with no label object,
        // has them on.
        QVERIFY(!styled.showLabels);
        QVERIFY(styled.showSplitArea);
        QVERIFY(styled.hasVisualMap);
        QCOMPARE(styled.seriesName, QStringLiteral("动销"));
        QCOMPARE(styled.data.palette.size(), 4); // one readable colour: the default
    }

    void colors_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("rgba");
        // Six digits get full alpha in front, and outer blanks are trimmed.
        QTest::newRow("six digits") << QByteArray("' #d97757 '") << true << 0xFFD97757u;
        // Eight digits are read alpha first, as #AARRGGBB: FF is the alpha and 000080 the navy.
        // Read as #RRGGBBAA the same text would be a half-transparent red.
        QTest::newRow("opaque navy") << QByteArray("'#FF000080'") << true << 0xFF000080u;
        QTest::newRow("half red") << QByteArray("'#80FF0000'") << true << 0x80FF0000u;
        QTest::newRow("three digits") << QByteArray("'#abc'") << false << 0u;
        QTest::newRow("name") << QByteArray("'red'") << false << 0u;
        QTest::newRow("bad digit") << QByteArray("'#12345G'") << false << 0u;
        QTest::newRow("rgb()") << QByteArray("'rgb(1,2,3)'") << false << 0u;
        QTest::newRow("number") << QByteArray("123456") << false << 0u;
    }
    void colors()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, valid);
        const std::optional<QRgb> color = chart_json::colorFromOption(chartJson(value));
        QCOMPARE(color.has_value(), valid);
        if (valid)
            QTEST(uint(*color), "rgba");
    }

    void truthy_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("0.5") << QByteArray("0.5") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow(" YES ") << QByteArray("' YES '") << true;
        QTest::newRow("'0'") << QByteArray("'0'") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void truthy()
    {
        QFETCH(QByteArray, value);
        QTEST(chart_json::isTruthy(chartJson(value)), "expected");
    }

    void malformedStaysSane_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::newRow("tiny over huge") << QByteArray("{'xAxis':{'data':['a','b']},'series':[{'type':'bar','data':[1e-9,1e9]}]}");
        // The span of 2e300 still fits a double, and the axis must remain finite after padding and
        // snapping as well.
        QTest::newRow("huge negative") << QByteArray("{'xAxis':{'data':['a','b']},'series':[{'type':'line','data':[-1e300,1e300]}]}");
        QTest::newRow("text bounds") << QByteArray("{'xAxis':{'data':['a']},'yAxis':{'min':'NaN','max':'abc','interval':'-5'},'series':[{'type':'bar','data':[{'value':null},[1]]}]}");
        QTest::newRow("yAxis list of junk") << QByteArray("{'xAxis':{'data':['a']},'yAxis':[1,'x',null],'series':[{'type':'bar','yAxisIndex':'9','data':'oops'}]}");
        // One axis for each index up to 1e12 would exhaust memory, which is why the slot checks
        // for at most 64.
        QTest::newRow("index beyond sense") << QByteArray("{'xAxis':{'data':['a']},'series':[{'type':'bar','yAxisIndex':1e12,'data':[1]}]}");
    }
    void malformedStaysSane()
    {
        QFETCH(QByteArray, options);
        const PreparedChartOptions prepared = PreparedChartOptions::from(chartJson(options));
        QVERIFY(!prepared.yAxisSpecs.isEmpty());
        QVERIFY(prepared.yAxisSpecs.size() <= 64);
        verifySaneAxes(prepared);
        // Points belong to categories by position, so missing or unreadable data has to be filled
        // up to the same length.
        for (const auto &points : prepared.seriesData)
            QCOMPARE(points.size(), prepared.categories.size());
    }

    void hundredThousandCategories()
    {
        Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
        Json data = Json::array();
        for (int i = 0; i < 100000; ++i) {
            options["xAxis"]["data"].push_back("d" + std::to_string(i));
            // Every seventh value, starting with the first, is the text NaN. Element 7 would
            // otherwise be 10.5 and is checked below to be 0.
            data.push_back(i % 7 == 0 ? Json("NaN") : Json(i * 1.5));
        }
        options["series"].push_back({{"type", "line"}, {"data", data}});
        const PreparedChartOptions prepared = PreparedChartOptions::from(options);
        QCOMPARE(prepared.categories.size(), 100000);
        QCOMPARE(prepared.seriesData.front().size(), 100000);
        QCOMPARE(prepared.seriesData.front().at(7).value, 0.0);
        verifySaneAxes(prepared);
    }

    void fixturesPrepare()
    {
        const PreparedChartOptions twoAxes =
            PreparedChartOptions::from(chartFixture(QStringLiteral("line_bar_two_axes.json"))["chartOptions"]);
        QCOMPARE(twoAxes.yAxisSpecs.size(), 2);
        QCOMPARE(twoAxes.series.at(1).lineStyleColor, std::optional<QRgb>(0xFF2E7D32));
        QVERIFY(twoAxes.series.at(0).showLabels);
        QCOMPARE(twoAxes.optionColors, (QList<QRgb>{0xFFD97757, 0xFF3B82F6}));

        const PreparedChartOptions radar = PreparedChartOptions::from(chartFixture(QStringLiteral("radar.json"))["chartOptions"]);
        QVERIFY(radar.radar);
        QCOMPARE(radar.radar->indicators.size(), 5);
        QCOMPARE(radar.radar->indicators.at(4).max, 100.0); // "100" as text
        QCOMPARE(radar.radar->data.at(1).values->at(1), 60.0);
        QCOMPARE(radar.radar->data.at(1).color, std::optional<QRgb>(0xFF3B82F6));

        const PreparedChartOptions pie = PreparedChartOptions::from(chartFixture(QStringLiteral("pie.json"))["chartOptions"]);
        QCOMPARE(pie.pieData.size(), 3);
        QCOMPARE(pie.legendNames, std::optional<QStringList>(QStringList{"高端酒", "系列酒", "其他"}));
    }

    void cacheByCardIdentity()
    {
        const Json map = chartFixture(QStringLiteral("pie.json"));
        // Two cards with equal content but separate objects: the cache goes by the object, so twin
        // gets a record of its own.
        auto card = std::make_shared<const KnowledgeChartCard>(KnowledgeChartCard::fromMap(map));
        auto twin = std::make_shared<const KnowledgeChartCard>(KnowledgeChartCard::fromMap(map));
        // Taken first because the cache may already hold entries, so the checks below count
        // relative to it.
        const int before = PreparedChartOptionsCache::size();
        const auto first = PreparedChartOptionsCache::forCard(card);
        QCOMPARE(PreparedChartOptionsCache::forCard(card).get(), first.get());
        QVERIFY(PreparedChartOptionsCache::forCard(twin).get() != first.get());
        QCOMPARE(PreparedChartOptionsCache::size(), before + 2);
        // card is the last owner here, so the reset destroys the object and its entry goes. That
        // works because the cache does not keep the card alive; twin still has the second entry.
        card.reset();
        QCOMPARE(PreparedChartOptionsCache::size(), before + 1);
        QCOMPARE(first->pieData.size(), 3); // a holder keeps its record after the card went
    }
};

TVR_TEST_GUILESS_MAIN(TestPreparedChartOptions)
#include "tst_prepared_chart_options.moc"
