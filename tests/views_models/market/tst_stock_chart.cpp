/*
 * Checks the stock chart from its plain calculations up to what reaches the canvas. Input enters
 * StockChartState through setInputs(), gestures then change its first visible index, candle width
 * and hover position, and StockChartPainter::fromState() takes a picture of that state to paint.
 * Layout, range and span functions are shared by gestures and painting, so several cases compute
 * the expected place with them and compare it with the painted one. Painting mostly goes to a
 * recording device that keeps texts, strokes and fills; a real image is used where pixels matter.
 * A slot ending in _data feeds the slot of the same name.
 */
#include "support/colour_contrast.h"
#include "support/recording_paint_device.h"
#include "support/test_main.h"
#include "views_models/market/kline_tooltip_content.h"
#include "views_models/market/stock_chart_data.h"
#include "views_models/market/stock_chart_format.h"
#include "views_models/market/stock_chart_geometry.h"
#include "views_models/market/stock_chart_painter.h"
#include "views_models/market/stock_chart_state.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace tvr;
using namespace tvr::stock_chart;

namespace {

// As a first index NaN means that the view follows the newest candle. In double columns of the
// test tables it also marks an absent value, which the test turns into std::nullopt before the
// call.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The order is open, close, low, high, not the common open, high, low, close. Swapping two of them
// still compiles and gives a candle that may be valid, so check the order when adding rows.
KlinePoint candle(const QString &day, double open, double close, double low, double high, double volume = 1000)
{
    return KlinePoint{day, open, close, low, high, volume};
}

// n candles on consecutive days with the same prices, so the axis width never changes.
QList<KlinePoint> flatCandles(int n)
{
    // Any stretch of the list has the low 9.5 and the high 10.5, so panning and zooming leave the
    // plot's left edge in place and pixels can be turned into candle counts. The days ascend, so
    // sorting keeps each candle at its index.
    QList<KlinePoint> points;
    const QDate start(2000, 1, 1);
    for (int i = 0; i < n; ++i)
        points.append(candle(start.addDays(i).toString(QStringLiteral("yyyy-MM-dd")), 10, 10.2, 9.5, 10.5));
    return points;
}

// The revision is what tells the state about new content, so a test that changes prices but keeps
// both revision and length would not be noticed as a change.
StockChartInput klineInput(const QList<KlinePoint> &points, qint64 revision)
{
    StockChartInput input;
    input.revision = revision;
    input.klinePoints = points;
    return input;
}

// An average of 0 means there is none; the tooltip then shows the price in its place.
TimeTrendPoint minute(const QString &label, double price, double average = 0, double volume = 100)
{
    TimeTrendPoint point;
    point.label = label;
    point.price = price;
    point.avgPrice = average;
    point.volume = volume;
    return point;
}

// Gives the strings alone. Cases that need to know where a text sits, or in which font and colour,
// read placedTexts() from a device of their own.
QStringList paintTexts(const StockChartPainter &painter, QSize size = QSize(390, 300))
{
    test::RecordingPaintDevice device(size.width(), size.height());
    QPainter p(&device);
    painter.paint(&p, size);
    p.end();
    return device.texts();
}

// The painter keeps what it took from the state: repaintDecision() holds on to one while the state
// changes and then compares the two.
StockChartPainter painterFor(const StockChartState &state)
{
    return StockChartPainter::fromState(state, TvrPalette::light());
}

// Where a recorded text's glyphs sit.
QRectF textRect(const test::RecordedText &drawn)
{
    // A text is recorded by its baseline, so the top lies one ascent above it. The box covers the
    // whole line height, not just the ink, which makes the overlap checks stricter than the eye.
    const QFontMetricsF metrics(drawn.font);
    return QRectF(drawn.baseline.x(), drawn.baseline.y() - metrics.ascent(), metrics.horizontalAdvance(drawn.text),
                  metrics.ascent() + metrics.descent());
}

} // namespace

class TstStockChart : public QObject
{
    Q_OBJECT

private slots:
    // For 300x200 the plot is 300 - 40 - 4 = 256 wide. Downwards come 10 of margin, 100 of price,
    // 20 for the volume caption, 44 of volume and 26 for the axis labels, 200 in all. The caption
    // starts 4 below the price plot, and the axis labels 18 above the canvas bottom.
    void layout_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("kline");
        QTest::addColumn<double>("leftOverride");
        QTest::addColumn<QRectF>("priceRect");
        QTest::addColumn<double>("volumeLabelY");
        QTest::addColumn<QRectF>("volumeRect");
        QTest::addColumn<double>("axisLabelY");

        QTest::newRow("300x200 kline") << QSizeF(300, 200) << true << kNaN << QRectF(40, 10, 256, 100) << 114.0
                                       << QRectF(40, 130, 256, 44) << 182.0;
        // Both minimum heights hold even though 10 + 48 + 20 + 40 = 118 is more than the canvas
        // has. The axis label still counts from the canvas bottom, 100 - 18 = 82, and so lies
        // inside the volume plot's rows.
        QTest::newRow("short canvas keeps price height 48, volume 40")
            << QSizeF(300, 100) << true << kNaN << QRectF(40, 10, 256, 48) << 62.0 << QRectF(40, 78, 256, 40) << 82.0;
        // Volume stops growing at 68, and the price plot takes the rest: 1000 - 10 - 20 - 68 - 26
        // = 876. The time chart has no axis column, so its plot starts at 4 and is 390 - 8 = 382
        // wide.
        QTest::newRow("tall time canvas: volume at most 68")
            << QSizeF(390, 1000) << false << kNaN << QRectF(4, 10, 382, 876) << 890.0 << QRectF(4, 906, 382, 68)
            << 982.0;
        QTest::newRow("axis override") << QSizeF(300, 200) << true << 52.0 << QRectF(52, 10, 244, 100) << 114.0
                                       << QRectF(52, 130, 244, 44) << 182.0;
        // Here 2 - 40 - 4 would be negative; the width is held at 1 so that the plot stays a
        // proper rectangle.
        QTest::newRow("narrower than the axis: plot of 1")
            << QSizeF(2, 200) << true << kNaN << QRectF(40, 10, 1, 100) << 114.0 << QRectF(40, 130, 1, 44) << 182.0;
    }

    void layout()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, kline);
        QFETCH(double, leftOverride);
        QFETCH(QRectF, priceRect);
        QFETCH(double, volumeLabelY);
        QFETCH(QRectF, volumeRect);
        QFETCH(double, axisLabelY);
        const ChartLayout layout(size, kline ? StockChartMode::Kline : StockChartMode::Time,
                                 std::isnan(leftOverride) ? std::nullopt : std::optional<double>(leftOverride));
        QCOMPARE(layout.bounds, QRectF(QPointF(0, 0), size));
        QCOMPARE(layout.priceRect, priceRect);
        QCOMPARE(layout.volumeLabelY, volumeLabelY);
        QCOMPARE(layout.volumeRect, volumeRect);
        QCOMPARE(layout.axisLabelY, axisLabelY);
    }

    // What a, b and c mean depends on the kind: "values" takes a and b, "zero" only a, and
    // "centred" takes the high, the low and the previous close in that order.
    void ranges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");

        // The spread is 10, so 0.8 is added at each end. A flat pair has no spread to take a share
        // of and is widened by its own size instead: 2% of 10 is 0.2.
        QTest::newRow("values widen by 8%") << "values" << 10.0 << 20.0 << 0.0 << 9.2 << 20.8;
        QTest::newRow("flat at 10 widens by 2%") << "values" << 10.0 << 10.0 << 0.0 << 9.8 << 10.2;
        // For so small a price the margin is a full 1 rather than 2% of 0.5, which lets the lower
        // end go below zero.
        QTest::newRow("flat at 0.5 widens by 1") << "values" << 0.5 << 0.5 << 0.0 << -0.5 << 1.5;
        // One value that is not finite spoils the pair, and the range becomes 0 to 1, so mapping
        // prices to pixels never meets a NaN or an empty range.
        QTest::newRow("values with NaN") << "values" << kNaN << 3.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("values with infinity") << "values" << 1.0 << kInf << 0.0 << 0.0 << 1.0;
        QTest::newRow("volume") << "zero" << 500.0 << 0.0 << 0.0 << 0.0 << 500.0;
        QTest::newRow("volume 0") << "zero" << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("volume negative") << "zero" << -5.0 << 0.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("volume NaN") << "zero" << kNaN << 0.0 << 0.0 << 0.0 << 1.0;
        // The larger distance from the close is used on both sides. The low is 0.30 away and the
        // high only 0.10, so the range is 10 - 0.30 to 10 + 0.30, with no margin added.
        QTest::newRow("centred on previous close") << "centred" << 10.10 << 9.70 << 10.0 << 9.70 << 10.30;
        QTest::newRow("centred flat day, close >= 1: 1%") << "centred" << 10.0 << 10.0 << 10.0 << 9.9 << 10.1;
        QTest::newRow("centred flat day, close < 1: 0.01") << "centred" << 0.5 << 0.5 << 0.5 << 0.49 << 0.51;
        // A previous close of 0 counts as unknown. The high of 20 and the low of 10 then go
        // through the plain rule, and 8% of 10 on each side gives 9.2 and 20.8.
        QTest::newRow("no previous close: plain values") << "centred" << 20.0 << 10.0 << 0.0 << 9.2 << 20.8;
        QTest::newRow("centred NaN high") << "centred" << kNaN << 9.0 << 10.0 << 0.0 << 1.0;
    }

    void ranges()
    {
        QFETCH(QString, kind);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(double, min);
        QFETCH(double, max);
        ChartRange range;
        if (kind == QLatin1String("values"))
            range = ChartRange::fromValues(a, b);
        else if (kind == QLatin1String("zero"))
            range = ChartRange::fromZeroTo(a);
        else
            range = ChartRange::fromCenteredTimeValues(a, b, c);
        // Doubles are compared with a tolerance in proportion to their size, so 9.2 may be off by
        // rounding while an expected 0.0 has to be hit exactly.
        QCOMPARE(range.min, min);
        QCOMPARE(range.max, max);
    }

    void axisLabelsAroundPreviousClose_data()
    {
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("previousClose");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("percents");

        // The range is 9.70 to 10.30, and labels run from top to bottom. Percentages are measured
        // from the previous close: 0.30 / 10 is +3.00%, and the middle carries a plus sign even at
        // zero.
        QTest::newRow("day 9.70-10.10 around 10")
            << 10.10 << 9.70 << 10.0 << QStringList{"10.30", "10.00", "9.70"}
            << QStringList{"+3.00%", "+0.00%", "-3.00%"};
        QTest::newRow("flat day at the close")
            << 10.0 << 10.0 << 10.0 << QStringList{"10.10", "10.00", "9.90"} << QStringList{"+1.00%", "+0.00%", "-1.00%"};
    }

    void axisLabelsAroundPreviousClose()
    {
        QFETCH(double, high);
        QFETCH(double, low);
        QFETCH(double, previousClose);
        QFETCH(QStringList, prices);
        QFETCH(QStringList, percents);
        const ChartRange range = ChartRange::fromCenteredTimeValues(high, low, previousClose);
        QCOMPARE(axisLabels(range, 3), prices);
        QCOMPARE(percentAxisLabels(range, previousClose), percents);
        // The number of labels is free: five of them split 9.80 to 10.20 into four equal steps of
        // 0.10.
        QCOMPARE(axisLabels(ChartRange{9.8, 10.2}, 5), (QStringList{"10.20", "10.10", "10.00", "9.90", "9.80"}));
    }

    // 256 / 8 gives 32 candles in view, and the newest view starts at 500 - 32 = 468. From first
    // index 100.5 the list is cut from 100 to 100 + 32 + 2 = 134, two more than fit, so candles
    // cut by an edge are still painted. The end stops at the number of candles, as 468 + 34 does
    // at 500.
    void klineViewport_data()
    {
        QTest::addColumn<int>("candles");
        QTest::addColumn<double>("plotWidth");
        QTest::addColumn<double>("candleWidth");
        QTest::addColumn<double>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("maxFirst");
        QTest::addColumn<double>("effectiveFirst");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");

        QTest::newRow("ten candles all visible") << 10 << 256.0 << 8.0 << kNaN << 32 << 0.0 << 0.0 << 0 << 10;
        QTest::newRow("500 following the newest") << 500 << 256.0 << 8.0 << kNaN << 32 << 468.0 << 468.0 << 468 << 500;
        QTest::newRow("fractional first index") << 500 << 256.0 << 8.0 << 100.5 << 32 << 468.0 << 100.5 << 100 << 134;
        QTest::newRow("negative first index") << 500 << 256.0 << 8.0 << -3.0 << 32 << 468.0 << 0.0 << 0 << 34;
        QTest::newRow("first index past the end") << 500 << 256.0 << 8.0 << 1000.0 << 32 << 468.0 << 468.0 << 468 << 500;
        QTest::newRow("no candles") << 0 << 256.0 << 8.0 << kNaN << 32 << 0.0 << 0.0 << 0 << 0;
        // A width that cannot be divided counts as room for one candle, so the view shows the
        // newest of the five: first index 5 - 1 = 4.
        QTest::newRow("NaN plot width: one candle") << 5 << kNaN << 8.0 << kNaN << 1 << 4.0 << 4.0 << 4 << 5;
        QTest::newRow("zero candle width: one candle") << 5 << 256.0 << 0.0 << kNaN << 1 << 4.0 << 4.0 << 4 << 5;
    }

    void klineViewport()
    {
        QFETCH(int, candles);
        QFETCH(double, plotWidth);
        QFETCH(double, candleWidth);
        QFETCH(double, first);
        QFETCH(int, count);
        QFETCH(double, maxFirst);
        QFETCH(double, effectiveFirst);
        QFETCH(int, start);
        QFETCH(int, end);
        const KlineSpan span = klineSpan(candles, plotWidth, candleWidth, first);
        QCOMPARE(span.count, count);
        QCOMPARE(span.maxFirstIndex, maxFirst);
        QCOMPARE(span.firstIndex, effectiveFirst);
        QCOMPARE(span.start, start);
        QCOMPARE(span.end, end);
        // The list that is painted must agree with the span worked out above, since gestures use
        // the one and painting the other.
        const QList<VisibleKlinePoint> visible = visibleKline(flatCandles(candles), plotWidth, candleWidth, first);
        QCOMPARE(visible.size(), end - start);
        if (!visible.isEmpty()) {
            QCOMPARE(visible.first().index, start);
            // A slot is the index less the fractional first index: candle 100 in a view from 100.5
            // has slot -0.5 and sits half a place to the left of the plot's start.
            QCOMPARE(visible.first().slot, start - effectiveFirst);
        }
    }

    void candleCentres()
    {
        const QRectF plot(40, 10, 256, 100);
        // Ten candles take 80 < 0.72 x 256: spread over the plot.
        QVERIFY(shouldSpreadKline(plot, 10, 8));
        // When spread, candle number slot of n is centred at left + width x (slot + 1) / (n + 1),
        // so both ends keep a gap. For n = 1 that is the middle of the plot.
        QCOMPARE(klineX(plot, 10, 0, 8), 40 + 256.0 / 11);
        // One candle sits in the middle.
        QCOMPARE(klineX(plot, 1, 0, 8), 40 + 128.0);
        // 34 candles fill the plot: slot centres.
        QVERIFY(!shouldSpreadKline(plot, 34, 8));
        // In a filled plot the centre is left + (slot + 0.5) x width: 40 + 4 = 44 for slot 0, and
        // exactly the left edge for slot -0.5. 34 x 8 = 272 is well past the 0.72 share that
        // allows spreading.
        QCOMPARE(klineX(plot, 34, 0, 8), 44.0);
        QCOMPARE(klineX(plot, 34, -0.5, 8), 40.0);

        // Three spread candles centre at 104, 168 and 232; a tie goes to the first.
        const QList<VisibleKlinePoint> visible = visibleKline(flatCandles(3), 256, 8, kNaN);
        QCOMPARE(nearestVisibleKlinePoint(plot, visible, 136, 8), 0);
        QCOMPARE(nearestVisibleKlinePoint(plot, visible, 160, 8), 1);
        // A position beyond the last candle still selects it. Only an empty list gives -1, so
        // callers have to test for that before they index.
        QCOMPARE(nearestVisibleKlinePoint(plot, visible, 1000, 8), 2);
        QCOMPARE(nearestVisibleKlinePoint(plot, {}, 100, 8), -1);
    }

    // The trading day has 242 slots, 0 to 241. 11:30 and 13:00 are neighbours, 120 and 121, so the
    // lunch break takes no room on the axis. The fallback is used only when the label is no
    // trading minute, and it is clamped into the same range.
    void timeSlots_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("slot");

        QTest::newRow("open") << "09:30" << 99 << 0;
        QTest::newRow("morning close") << "11:30" << 99 << 120;
        QTest::newRow("afternoon open") << "13:00" << 99 << 121;
        QTest::newRow("afternoon open, no colon") << "1300" << 99 << 121;
        QTest::newRow("close") << "15:00" << 99 << 241;
        QTest::newRow("padded") << " 10:00 " << 99 << 30;
        QTest::newRow("lunch break falls back") << "12:00" << 7 << 7;
        QTest::newRow("not a time falls back") << "abc" << 3 << 3;
        QTest::newRow("fallback clamped high") << "16:00" << 500 << 241;
        QTest::newRow("fallback clamped low") << "" << -2 << 0;
    }

    void timeSlots()
    {
        QFETCH(QString, label);
        QFETCH(int, fallback);
        QFETCH(int, slot);
        QCOMPARE(timeSlotIndex(label, fallback), slot);
    }

    // The test's plot is 241 wide, so one pixel is one slot and the five points lie at 0, 1, 120,
    // 121 and 241. At x = 60 the second point is 59 away and the third 60, which selects index 1.
    void nearestTimePoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");

        QTest::newRow("left edge") << 0.0 << 0;
        QTest::newRow("minute 60 between 09:31 and 11:30: first nearest") << 60.0 << 1;
        QTest::newRow("11:30") << 120.4 << 2;
        QTest::newRow("13:00, next slot") << 121.0 << 3;
        QTest::newRow("right of the plot") << 400.0 << 4;
    }

    void nearestTimePoint()
    {
        QFETCH(double, x);
        QFETCH(int, index);
        const QList<TimeTrendPoint> points{minute("09:30", 10), minute("09:31", 10), minute("11:30", 10),
                                           minute("13:00", 10), minute("15:00", 10)};
        QCOMPARE(nearestTimePointIndex(points, QRectF(0, 0, 241, 100), x), index);
        // With a single point there is nothing to compare, and every position selects it, however
        // far away it is.
        QCOMPARE(nearestTimePointIndex(points.mid(0, 1), QRectF(0, 0, 241, 100), x), 0);
    }

    // The kind picks the formatting function. Dates ignore the value column, numbers ignore the
    // text column, and "legend" uses both, with NaN meaning that there is no average.
    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("price") << "price" << 12.3456 << "" << "12.35";
        QTest::newRow("price NaN") << "price" << kNaN << "" << "--";
        QTest::newRow("percent 0") << "percent" << 0.0 << "" << "+0.00%";
        QTest::newRow("percent negative") << "percent" << -3.0 << "" << "-3.00%";
        QTest::newRow("compact 亿") << "compact" << 123456789.0 << "" << "1.2亿";
        QTest::newRow("compact 万") << "compact" << 56789.0 << "" << "5.7万";
        QTest::newRow("compact below 万") << "compact" << 9999.0 << "" << "9999";
        QTest::newRow("compact infinite") << "compact" << kInf << "" << "--";
        // The unit is chosen by size without the sign, so -25000 becomes -2.50万手 rather than
        // -25000.00手. This format keeps two decimals, where the compact one keeps one.
        QTest::newRow("time volume negative 万手") << "time" << -25000.0 << "" << "-2.50万手";
        QTest::newRow("time volume negative 亿手") << "time" << -150000000.0 << "" << "-1.50亿手";
        QTest::newRow("time volume 手") << "time" << 123.0 << "" << "123.00手";
        QTest::newRow("time volume NaN") << "time" << kNaN << "" << "--";
        QTest::newRow("date iso") << "date" << 0.0 << "2024-03-05" << "03-05";
        QTest::newRow("date eight digits") << "date" << 0.0 << "20240305" << "03-05";
        QTest::newRow("date with time") << "date" << 0.0 << " 2024-03-05 15:00:00 " << "03-05";
        // Text that is not recognised as a date comes back unchanged, never cut by position.
        QTest::newRow("date seven characters") << "date" << 0.0 << "2024W10" << "2024W10";
        // Slashes are left alone here although klineDaySortKey() does read such a day; what can be
        // sorted and what is shortened for display are separate rules.
        QTest::newRow("date slashes") << "date" << 0.0 << "2024/03/05" << "2024/03/05";
        QTest::newRow("date impossible month") << "date" << 0.0 << "2024-13-05" << "2024-13-05";
        QTest::newRow("tooltip date with time") << "tooltip" << 0.0 << "2024-03-05 15:00:00" << "2024-03-05";
        QTest::newRow("tooltip date T time") << "tooltip" << 0.0 << "2024-03-05T09:30" << "2024-03-05";
        QTest::newRow("tooltip date eight digits") << "tooltip" << 0.0 << "20240305" << "2024-03-05";
        QTest::newRow("tooltip date slashes") << "tooltip" << 0.0 << "2024/03/05" << "2024/03/05";
        QTest::newRow("legend value") << "legend" << 12.5 << "MA10" << "MA10:12.50";
        QTest::newRow("legend none") << "legend" << kNaN << "MA5" << "MA5:--";
    }

    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString actual;
        if (kind == QLatin1String("price"))
            actual = formatPrice(value);
        else if (kind == QLatin1String("percent"))
            actual = formatPercentLabel(value);
        else if (kind == QLatin1String("compact"))
            actual = formatCompactVolume(value);
        else if (kind == QLatin1String("time"))
            actual = formatTimeVolume(value);
        else if (kind == QLatin1String("date"))
            actual = formatKlineDate(text);
        else if (kind == QLatin1String("tooltip"))
            actual = formatKlineTooltipDate(text);
        else
            actual = formatMaLegend(text, std::isnan(value) ? std::nullopt : std::optional<double>(value));
        QCOMPARE(actual, expected);
    }

    void timeTooltipLines()
    {
        // The qualifier is needed because this slot has the same name and hides the free function
        // inside the class.
        QCOMPARE(stock_chart::timeTooltipLines(minute("10:05", 10.05, 10.01, 25000)),
                 (QStringList{"10:05", "价 10.05", "均 10.01", "量 2.50万手"}));
        // Without an average the price stands in.
        QCOMPARE(stock_chart::timeTooltipLines(minute("10:05", 10.05, 0, 5)).at(2), QStringLiteral("均 10.05"));
    }

    // For "anchor" a, b and c are the old first index, the old highest first index and the new
    // one. The distance from the right is kept: 120 - (100 - 90) = 110.
    void anchoringAndFocus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("expected");

        QTest::newRow("anchor: more candles fit") << "anchor" << 90.0 << 100.0 << 120.0 << 110.0;
        // 50 - (100 - 5) = -45 would lie before the oldest candle, so the result is held at 0.
        QTest::newRow("anchor: clamped at 0") << "anchor" << 5.0 << 100.0 << 50.0 << 0.0;
        // The old index is first brought into its own range, so 150 of at most 100 means that
        // nothing is hidden at the right, and the new view is at its end too. A negative old
        // maximum is treated as 0 in the same way.
        QTest::newRow("anchor: first past old max") << "anchor" << 150.0 << 100.0 << 120.0 << 120.0;
        QTest::newRow("anchor: negative old max") << "anchor" << 10.0 << -5.0 << 20.0 << 20.0;
        QTest::newRow("anchor: NaN first is the newest") << "anchor" << kNaN << 100.0 << 50.0 << 50.0;
        // The offset is counted in candles from the plot's left edge to the candle under the
        // fingers: (140 - 40) / 8 - 0.5 = 12. Positions outside the plot are held at its edges,
        // which gives 0 at the left and 256 / 8 - 0.5 = 31.5 at the right.
        QTest::newRow("focus: 100 into the plot") << "focus" << 40.0 + 100 << 0.0 << 0.0 << 12.0;
        QTest::newRow("focus: left of the plot") << "focus" << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("focus: right of the plot") << "focus" << 1000.0 << 0.0 << 0.0 << 31.5;
    }

    void anchoringAndFocus()
    {
        QFETCH(QString, kind);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(double, expected);
        if (kind == QLatin1String("anchor"))
            QCOMPARE(calculateRightAnchoredFirstVisibleIndex(a, b, c), expected);
        else
            QCOMPARE(focalVisibleOffset(8, 40, a, 256), expected);
    }

    void leftAxisWidthIsClamped()
    {
        // The width is that of the widest label plus 4, held between 28 and 64. The two calls here
        // are meant to reach the limits, with very short labels and very long ones.
        QCOMPARE(calculateKlineLeftAxisWidth(ChartRange{0, 1}), 28.0);
        QCOMPARE(calculateKlineLeftAxisWidth(ChartRange{0, 1e15}), 64.0);
        const ChartRange mid{1000, 1234.5};
        const double widest = measureText(QStringLiteral("1234.50"), 10);
        // Text width depends on the font of the machine, so the exact sum is compared only where
        // it falls between the two limits.
        if (widest + 4 > 28 && widest + 4 < 64)
            QCOMPARE(calculateKlineLeftAxisWidth(mid), widest + 4);
        // The gesture side arrives at the axis of the painted frame.
        const QList<KlinePoint> points = flatCandles(300);
        // A gesture knows the canvas width but no height, and still has to find the same left edge
        // as the painted frame; otherwise a touch would select a candle beside the one under it.
        // The three starts cover the newest, the oldest and a fractional view.
        for (double first : {kNaN, 0.0, 120.5}) {
            const ChartLayout painted = resolveKlineLayout(QSizeF(390, 300), points, 8, first);
            QCOMPARE(klineLeftAxisWidthForGesture(StockChartMode::Kline, points, first, 8, 390), painted.priceRect.left());
        }
        QCOMPARE(klineLeftAxisWidthForGesture(StockChartMode::Time, points, kNaN, 8, 390), 4.0);
        // Without candles there are no labels to measure, and the plain layout's 40 is used.
        QCOMPARE(klineLeftAxisWidthForGesture(StockChartMode::Kline, {}, kNaN, 8, 390), 40.0);
    }

    void candlesSortByDay_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QStringList>("sorted");

        QTest::newRow("newest first") << QStringList{"2024-03-06", "2024-03-05", "2024-03-04"}
                                      << QStringList{"2024-03-04", "2024-03-05", "2024-03-06"};
        // The three spellings are compared by the date they stand for, while the text of each
        // candle's day is kept as it came.
        QTest::newRow("mixed forms by date") << QStringList{"2024-03-06", "20240304", "2024/03/05 15:00"}
                                             << QStringList{"20240304", "2024/03/05 15:00", "2024-03-06"};
        // Days without a key follow all those with one, whatever their text says, and are ordered
        // among themselves by text. "2024-3-5" comes before "2024W10" because a hyphen sorts
        // before a letter.
        QTest::newRow("days without a key after the keyed, by text")
            << QStringList{"2024W10", "2024-03-05", "2023W52", "20240101", "2024-3-5"}
            << QStringList{"20240101", "2024-03-05", "2023W52", "2024-3-5", "2024W10"};
    }

    void candlesSortByDay()
    {
        QFETCH(QStringList, days);
        QFETCH(QStringList, sorted);
        QList<KlinePoint> points;
        for (const QString &day : days)
            points.append(candle(day, 10, 11, 9, 12));
        const StockChartData data = StockChartData::prepare({}, points);
        QStringList actual;
        for (const KlinePoint &point : data.klinePoints)
            actual.append(point.day);
        QCOMPARE(actual, sorted);
    }

    // std::sort needs a strict weak order; mixing keyed and unkeyed days must not break it.
    void dayOrderIsStrictWeak()
    {
        // All 11 x 11 x 11 triples are tried. The list holds different spellings of the same day,
        // days without a key, an empty text and a leading blank, since it is their mixture that
        // can break the order.
        const QStringList days{"2024-03-05", "20240305", "2024W10", "2023W52", "2024-3-5", "", "abc",
                               "2024-03-05 15:00", "1999-12-31", "20240101", " 2024-03-04"};
        for (const QString &a : days) {
            QVERIFY2(!StockChartData::klineDayLess(a, a), qPrintable(a));
            for (const QString &b : days) {
                if (StockChartData::klineDayLess(a, b))
                    QVERIFY2(!StockChartData::klineDayLess(b, a), qPrintable(a + " / " + b));
                for (const QString &c : days) {
                    // Comparing by text whenever one day has no key would fail here: "2024-03-05"
                    // is before "2024-3-5" and that is before "20240305", yet the first and last
                    // are the same date by key.
                    if (StockChartData::klineDayLess(a, b) && StockChartData::klineDayLess(b, c))
                        QVERIFY2(StockChartData::klineDayLess(a, c), qPrintable(a + " < " + b + " < " + c));
                    const auto equivalent = [](const QString &x, const QString &y) {
                        return !StockChartData::klineDayLess(x, y) && !StockChartData::klineDayLess(y, x);
                    };
                    // Being equivalent must carry over as well, or sorting could place equal days
                    // apart depending on the input order.
                    if (equivalent(a, b) && equivalent(b, c))
                        QVERIFY2(equivalent(a, c), qPrintable(a + " ~ " + b + " ~ " + c));
                }
            }
        }
        // The key is the date read as one number, so 2024/03/05 gives 20240305. Months and days
        // need two digits; "2024-3-5" has no key and falls under the text rule.
        QCOMPARE(StockChartData::klineDaySortKey(QStringLiteral("2024/03/05")).value_or(-1), 20240305);
        QVERIFY(!StockChartData::klineDaySortKey(QStringLiteral("2024-3-5")).has_value());
    }

    // A candle needs all four prices finite and above zero. The volume does not count, so a candle
    // with a NaN volume is kept and whoever sums or scales volumes has to deal with it.
    void invalidPointsAreLeftOut_data()
    {
        QTest::addColumn<KlinePoint>("point");
        QTest::addColumn<bool>("valid");

        QTest::newRow("all positive") << candle("d", 10, 11, 9, 12) << true;
        QTest::newRow("NaN volume still counts") << candle("d", 10, 11, 9, 12, kNaN) << true;
        QTest::newRow("low 0") << candle("d", 10, 11, 0, 12) << false;
        QTest::newRow("negative close") << candle("d", 10, -1, 9, 12) << false;
        QTest::newRow("NaN open") << candle("d", kNaN, 11, 9, 12) << false;
        QTest::newRow("infinite high") << candle("d", 10, 11, 9, kInf) << false;
    }

    void invalidPointsAreLeftOut()
    {
        QFETCH(KlinePoint, point);
        QFETCH(bool, valid);
        QCOMPARE(StockChartData::isValidKlinePoint(point), valid);
        QList<KlinePoint> points = flatCandles(5);
        points.insert(2, point);
        const StockChartData data = StockChartData::prepare({}, points);
        QCOMPARE(data.klinePoints.size(), valid ? 6 : 5);
        // An invalid candle takes no part in the averages either.
        QVERIFY(data.ma5.last().has_value());
        // The inserted candle's day "d" has no sort key, so prepare() puts it last, where it is
        // part of the final five: (4 x 10.2 + 11) / 5 = 10.36. If it is invalid it is dropped
        // before the averages are made, and they stay at 10.2.
        QVERIFY(qFuzzyCompare(*data.ma5.last(), valid ? (10.2 * 4 + point.close) / 5 : 10.2));

        TimeTrendSeries series;
        series.points = {minute("09:30", 10), minute("09:31", 0), minute("09:32", -1), minute("09:33", kNaN),
                         minute("09:34", kInf), minute("09:35", 10.5)};
        const StockChartData time = StockChartData::prepare(series, {});
        // Only the prices 10 and 10.5 pass; zero, negative, NaN and infinite minutes are dropped
        // before anything maps them to pixels.
        QCOMPARE(time.timePoints.size(), 2);
        QCOMPARE(time.timePoints.last().label, QStringLiteral("09:35"));
    }

    void movingAverages()
    {
        QList<KlinePoint> points;
        // Candle i closes at i, so an average is simply the middle of its window: days 1 to 5 give
        // 3.0, 1 to 10 give 5.5, 1 to 30 give 15.5 and 2 to 31 give 16.5.
        for (int i = 1; i <= 31; ++i)
            points.append(candle(QString::number(20240100 + i), i, i, i, i));
        const auto averages = [&](int count, int period) {
            return StockChartData::movingAverages(points.mid(0, count), period);
        };
        // The result has one entry per candle, empty until enough candles exist. Index n therefore
        // means the same day in the candles and in each of the averages.
        QVERIFY(averages(4, 5) == StockChartData::Averages(4, std::nullopt));
        QVERIFY((averages(5, 5) == StockChartData::Averages{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 3.0}));
        const StockChartData data = StockChartData::prepare({}, points);
        QCOMPARE(data.ma10.size(), 31);
        QVERIFY(!data.ma10.at(8).has_value());
        QCOMPARE(data.ma10.at(9).value_or(-1), 5.5);
        QVERIFY(!data.ma30.at(28).has_value());
        QCOMPARE(data.ma30.at(29).value_or(-1), 15.5);
        QCOMPARE(data.ma30.at(30).value_or(-1), 16.5);
    }

    // Mode, revision, number of candles, previous close and suspension are compared with the last
    // call; a difference in any one of them resets the view. Prices are not compared, so content
    // that changes at the same length needs a new revision.
    void newInputsResetTheView_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reset");

        QTest::newRow("same revision (a rebinding's copy)") << "none" << false;
        QTest::newRow("new revision, same content") << "revision" << true;
        QTest::newRow("same revision, another length") << "length" << true;
        QTest::newRow("another previous close") << "previousClose" << true;
        // NaN differs from itself, so a caller that passes it loses pan and hover on each call; 0
        // is the way to say that there is no previous close.
        QTest::newRow("previous close NaN is never equal") << "nan" << true;
        QTest::newRow("suspended") << "suspended" << true;
        QTest::newRow("mode") << "mode" << true;
    }

    void newInputsResetTheView()
    {
        QFETCH(QString, change);
        QFETCH(bool, reset);
        const QList<KlinePoint> points = flatCandles(200);
        const double previousClose = change == QLatin1String("nan") ? kNaN : 10.0;
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(points, 1), previousClose, false);
        // Moves the view, the zoom and the hover away from their starting values first, so that a
        // later reset, or the lack of one, can be seen in each of them.
        QVERIFY(state.panKlineViewport(390, 80));
        QVERIFY(state.wheel(390, 120));
        state.setHoverPosition(QPointF(100, 50));
        const double first = state.firstVisibleIndex();
        const double width = state.candleWidth();
        QVERIFY(!std::isnan(first));

        StockChartMode mode = StockChartMode::Kline;
        StockChartInput input = klineInput(points, 1);
        double close = previousClose;
        bool suspended = false;
        if (change == QLatin1String("revision"))
            input.revision = 2;
        else if (change == QLatin1String("length"))
            input.klinePoints.append(candle("2099-01-01", 10, 10.2, 9.5, 10.5));
        else if (change == QLatin1String("previousClose"))
            close = 11;
        else if (change == QLatin1String("suspended"))
            suspended = true;
        else if (change == QLatin1String("mode"))
            mode = StockChartMode::Time;
        // The return value, the first index going back to NaN and the cleared hover must all tell
        // the same story, since a caller may rely on any of them.
        QCOMPARE(state.setInputs(mode, input, close, suspended), reset);
        QCOMPARE(std::isnan(state.firstVisibleIndex()), reset);
        QCOMPARE(state.hoverPosition().has_value(), !reset);
        if (!reset)
            QCOMPARE(state.firstVisibleIndex(), first);
        // The zoom lives as long as the chart.
        QCOMPARE(state.candleWidth(), width);
    }

    void pan()
    {
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(flatCandles(500), 1), 0, false);
        const double newest = state.maxFirstIndex(390);
        QVERIFY(newest > 0);
        // 24 px to the right at width 8 shows three older candles.
        QVERIFY(state.panKlineViewport(390, 24));
        QCOMPARE(state.firstVisibleIndex(), newest - 3);
        QVERIFY(state.panKlineViewport(390, -1000));
        QCOMPARE(state.firstVisibleIndex(), newest);
        QVERIFY(state.panKlineViewport(390, 100000));
        QCOMPARE(state.firstVisibleIndex(), 0.0);
        // No movement is reported as not handled, as is any drag on the time chart below, even
        // though its input holds 500 candles.
        QVERIFY(!state.panKlineViewport(390, 0));

        StockChartState time;
        time.setInputs(StockChartMode::Time, klineInput(flatCandles(500), 1), 0, false);
        QVERIFY(!time.panKlineViewport(390, 24));
        QVERIFY(std::isnan(time.firstVisibleIndex()));
    }

    void wheel_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QList<double>>("widths");

        // Each step multiplies the width and clamps it at once. From 8, seven steps of 0.9 would
        // give about 3.83 and are held at 4; nine steps of 1.1 would give about 18.9 and are held
        // at 18.
        const auto powers = [](double factor, int count) {
            QList<double> widths;
            double w = 8;
            for (int i = 0; i < count; ++i) {
                w = std::clamp(w * factor, 4.0, 18.0);
                widths.append(w);
            }
            return widths;
        };
        QTest::newRow("ten notches towards the user: 4 after seven")
            << QList<int>(10, -120) << powers(0.9, 10);
        QTest::newRow("nine notches away: 18 after nine") << QList<int>(9, 120) << powers(1.1, 9);
        // One step takes 120, and smaller deltas are summed until they reach it. Eleven times -10
        // is -110 and changes nothing; the twelfth makes -120 and the width 7.2.
        QTest::newRow("trackpad: eleven small deltas are less than a step")
            << QList<int>(11, -10) << QList<double>(11, 8.0);
        QTest::newRow("trackpad: the twelfth completes one step")
            << QList<int>(12, -10) << (QList<double>(11, 8.0) << 7.2);
        // The -60 is forgotten as soon as the sign turns, so the two +60 make a full step to 8.8.
        // Had it been kept, the sum would be only 60 and the chart would seem to hesitate.
        QTest::newRow("a turn back drops the other way's rest")
            << QList<int>{-60, 60, 60} << QList<double>{8.0, 8.0, 8.8};
        QTest::newRow("one event of two notches") << QList<int>{-240} << QList<double>{8 * 0.9 * 0.9};
    }

    void wheel()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(QList<double>, widths);
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(flatCandles(500), 1), 0, false);
        for (int i = 0; i < deltas.size(); ++i) {
            // The event counts as handled even when it completes no step or the width is already
            // at its limit, so that the page does not start to scroll in the middle of a zoom.
            QVERIFY(state.wheel(390, deltas.at(i)));
            QCOMPARE(state.candleWidth(), widths.at(i));
        }
    }

    void wheelIsLeftToThePage()
    {
        StockChartState time;
        time.setInputs(StockChartMode::Time, {}, 0, false);
        // False leaves the event to the surrounding page: the time chart has no zoom, and a delta
        // of 0 asks for none.
        QVERIFY(!time.wheel(390, -120));
        StockChartState kline;
        kline.setInputs(StockChartMode::Kline, klineInput(flatCandles(50), 1), 0, false);
        QVERIFY(!kline.wheel(390, 0));
        QCOMPARE(kline.candleWidth(), 8.0);
    }

    void wheelKeepsTheRightEdge()
    {
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(flatCandles(500), 1), 0, false);
        // 400 px at width 8 hide 50 candles to the right of the view. Zooming changes how many
        // fit, and with it the highest first index, so the first index must move by the same
        // amount to keep those 50 hidden.
        state.panKlineViewport(390, 50 * 8);
        const double hiddenRight = state.maxFirstIndex(390) - state.firstVisibleIndex();
        QCOMPARE(hiddenRight, 50.0);
        for (int delta : {-120, -120, 120, 120, 120}) {
            state.wheel(390, delta);
            QCOMPARE(state.maxFirstIndex(390) - state.firstVisibleIndex(), hiddenRight);
        }
    }

    // The scales multiply the starting width of 8: 1.7 gives 13.6 and 0.6 gives 4.8, while 0.2 and
    // 5.0 run into the limits 4 and 18. The pans of 400, 800 and 1600 px start the view 50, 100
    // and 200 candles back from the newest.
    void pinchKeepsTheFocalCandle_data()
    {
        QTest::addColumn<double>("focalX");
        QTest::addColumn<double>("startPan");
        QTest::addColumn<double>("scale");

        QTest::newRow("wider, newest view") << 200.0 << 0.0 << 1.7;
        QTest::newRow("narrower, panned") << 150.0 << 800.0 << 0.6;
        QTest::newRow("narrower to the limit") << 300.0 << 400.0 << 0.2;
        QTest::newRow("wider to the limit near the left") << 90.0 << 1600.0 << 5.0;
    }

    void pinchKeepsTheFocalCandle()
    {
        QFETCH(double, focalX);
        QFETCH(double, startPan);
        QFETCH(double, scale);
        const double width = 390;
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(flatCandles(500), 1), 0, false);
        if (startPan != 0)
            state.panKlineViewport(width, startPan);
        state.setHoverPosition(QPointF(focalX, 60));
        const int before = state.selectedKlineTooltip(width)->index;

        state.scaleStart(width, focalX);
        // With 1 as its last argument the update is refused and changes nothing, as the width
        // check below would show.
        QVERIFY(!state.scaleUpdate(width, scale, focalX, 1));
        // Both steps are measured from scaleStart(), not from each other. For 1.7 the updates are
        // 1.35 and 1.7 and end at 8 x 1.7 = 13.6; multiplying step by step would give 18.36.
        for (double step : {1.0 + (scale - 1) / 2, scale}) {
            QVERIFY(state.scaleUpdate(width, step, focalX));
            QCOMPARE(state.selectedKlineTooltip(width)->index, before);
        }
        QCOMPARE(state.candleWidth(), std::clamp(8 * scale, 4.0, 18.0));
        // The painted frame puts that candle's centre under the fingers.
        const ChartLayout layout = resolveKlineLayout(QSizeF(width, 300), state.data().klinePoints, state.candleWidth(),
                                                      state.firstVisibleIndex());
        const QList<VisibleKlinePoint> visible = visibleKline(state.data().klinePoints, layout.priceRect.width(),
                                                              state.candleWidth(), state.firstVisibleIndex());
        const int nearest = nearestVisibleKlinePoint(layout.priceRect, visible, focalX, state.candleWidth());
        QCOMPARE(visible.at(nearest).index, before);
        // The fingers may rest anywhere in the candle's slot, so its centre can be off by up to
        // half a width.
        QVERIFY(std::abs(klineX(layout.priceRect, int(visible.size()), visible.at(nearest).slot, state.candleWidth())
                         - focalX)
                <= state.candleWidth() / 2);
    }

    void taps()
    {
        StockChartState time;
        TimeTrendSeries series;
        series.points = {minute("09:30", 10)};
        StockChartInput input;
        input.revision = 1;
        input.series = series;
        time.setInputs(StockChartMode::Time, input, 10, false);
        time.setHoverPosition(QPointF(10, 10));
        // On the time chart lifting the finger ends the crosshair and reports the tap as handled.
        // On the candle chart the selection stays up, so its tooltip can be read, until
        // clearHover() removes it.
        QVERIFY(time.tapUp());
        QVERIFY(!time.hoverPosition());

        StockChartState kline;
        kline.setInputs(StockChartMode::Kline, klineInput(flatCandles(10), 1), 0, false);
        kline.setHoverPosition(QPointF(10, 10));
        QVERIFY(!kline.tapUp());
        QVERIFY(kline.hoverPosition());
        // A tap outside the chart.
        QVERIFY(kline.clearHover());
        QVERIFY(!kline.hoverPosition());
    }

    void tooltipSelection()
    {
        QList<KlinePoint> points = flatCandles(10);
        points[0] = candle(points[0].day, 8, 10, 7, 11);
        points[1] = candle(points[1].day, 10, 10.5, 9, 11);
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(points, 1), 0, false);
        QVERIFY(!state.selectedKlineTooltip(390));
        // Ten candles are spread; the left end selects the oldest, which has no close before it.
        state.setHoverPosition(QPointF(45, 60));
        std::optional<KlineTooltipSelection> selection = state.selectedKlineTooltip(390);
        QVERIFY(selection);
        QCOMPARE(selection->index, 0);
        // The oldest candle reports no previous close rather than 0, and the tooltip then measures
        // the change against the candle's own open.
        QVERIFY(!selection->previousClose.has_value());
        // The pointer's own position is handed on, not the centre of the selected candle, which
        // for the first of ten spread candles lies further right.
        QCOMPARE(selection->pointerX, 45.0);
        state.setHoverPosition(QPointF(385, 60));
        selection = state.selectedKlineTooltip(390);
        QCOMPARE(selection->index, 9);
        // The previous close is that of the candle before the selected one, index 8, which is
        // still a flat candle closing at 10.2.
        QCOMPARE(selection->previousClose.value_or(-1), 10.2);

        StockChartState time;
        time.setInputs(StockChartMode::Time, klineInput(points, 1), 0, false);
        time.setHoverPosition(QPointF(45, 60));
        QVERIFY(!time.selectedKlineTooltip(390));
    }

    void tooltipContent_data()
    {
        QTest::addColumn<KlinePoint>("point");
        QTest::addColumn<double>("previousClose");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("volume");

        QTest::newRow("rise") << candle("2024-03-05", 10, 11, 9, 12, 123456789) << 10.0 << "+1.00" << "+10.00%" << 1
                              << "1.2亿";
        QTest::newRow("fall") << candle("2024-03-05", 10, 9, 9, 12, 56789) << 10.0 << "-1.00" << "-10.00%" << -1
                              << "5.7万";
        // No sign here, unlike the percent axis, which writes zero as +0.00%; direction 0 keeps
        // the text and its sign in step.
        QTest::newRow("unchanged: no sign") << candle("2024-03-05", 9, 10, 9, 12, 9999) << 10.0 << "0.00" << "0.00%"
                                            << 0 << "9999";
        // The change is 10 - 8 = 2, and the rate is taken from the open, 2 / 8 = 25%. A previous
        // close of 0 takes the same way, which also avoids dividing by it.
        QTest::newRow("oldest candle: against its open") << candle("2024-03-05", 8, 10, 7, 12) << kNaN << "+2.00"
                                                         << "+25.00%" << 1 << "1000";
        QTest::newRow("previous close 0: against the open") << candle("2024-03-05", 8, 6, 5, 9) << 0.0 << "-2.00"
                                                            << "-25.00%" << -1 << "1000";
    }

    void tooltipContent()
    {
        QFETCH(KlinePoint, point);
        QFETCH(double, previousClose);
        QFETCH(QString, change);
        QFETCH(QString, rate);
        QFETCH(int, direction);
        QFETCH(QString, volume);
        const KlineTooltipContent content = KlineTooltipContent::from(
            point, std::isnan(previousClose) ? std::nullopt : std::optional<double>(previousClose));
        QCOMPARE(content.change, change);
        QCOMPARE(content.changeRate, rate);
        QCOMPARE(content.direction, direction);
        QCOMPARE(content.volume, volume);
        QCOMPARE(content.date, QStringLiteral("2024-03-05"));
        QCOMPARE(content.accessibleName, QStringLiteral("K线数据 2024-03-05"));
        QCOMPARE(content.close, formatPrice(point.close));
    }

    void paintedTexts_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("time without points") << "time-empty" << QStringList{"暂无行情"}
                                             << QStringList{"09:30", "成交量 0.00手"};
        // Both lists matter here: a suspended stock has minutes in its input but neither its time
        // axis nor the text for missing data may appear.
        QTest::newRow("suspended time: no line, no empty text") << "time-suspended" << QStringList{}
                                                                << QStringList{"暂无行情", "09:30"};
        QTest::newRow("suspended stock's candles still show") << "kline-suspended" << QStringList{"MA5:10.20"}
                                                              << QStringList{"暂无行情"};
        // The low of 9.70 lies 0.30 below the close of 10, which sets the axis to 10.30 and 9.70.
        // The three minutes of 10000 each add up to 3.00万手.
        QTest::newRow("time day around the previous close")
            << "time-day"
            << QStringList{"10.30", "10.00", "9.70", "+3.00%", "+0.00%", "-3.00%", "09:30", "11:30/13:00", "15:00",
                           "成交量 3.00万手"}
            << QStringList{"暂无行情", "价 10.10"};
        QTest::newRow("time crosshair tooltip") << "time-hover"
                                                << QStringList{"13:00", "价 10.10", "均 10.00", "量 1.00万手"}
                                                << QStringList{};
        QTest::newRow("one candle: no averages") << "one-candle" << QStringList{"MA5:--", "MA10:--", "MA30:--", "13.00", "9.00"}
                                                 << QStringList{"暂无行情"};
        // Each of the other three candles has one price that is not finite, so only 03-05 is left;
        // the caption and the date below the plot must be its own.
        QTest::newRow("NaN and infinite candles are skipped")
            << "kline-hostile" << QStringList{"MA5:--", "成交量 1000", "03-05"} << QStringList{"暂无行情", "nan", "inf"};
        QTest::newRow("nothing valid") << "kline-invalid" << QStringList{"暂无行情"} << QStringList{"MA5:--"};
        // The minute without a volume is left out of the sum, 200 remains, and the caption does
        // not turn into "--".
        QTest::newRow("NaN minute volume") << "time-nan-volume" << QStringList{"成交量 200.00手"}
                                           << QStringList{"nan", "成交量 --"};
    }

    void paintedTexts()
    {
        QFETCH(QString, scene);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        StockChartState state;
        StockChartInput input;
        input.revision = 1;
        StockChartMode mode = StockChartMode::Kline;
        bool suspended = false;
        double previousClose = 0;
        if (scene.startsWith(QLatin1String("time"))) {
            mode = StockChartMode::Time;
            previousClose = 10;
            if (scene == QLatin1String("time-day") || scene == QLatin1String("time-hover")
                || scene == QLatin1String("time-suspended")) {
                input.series.points = {minute("09:30", 9.70, 9.8, 10000), minute("11:30", 10.0, 9.9, 10000),
                                       minute("13:00", 10.10, 10.0, 10000)};
            } else if (scene == QLatin1String("time-nan-volume")) {
                input.series.points = {minute("09:30", 10, 10, kNaN), minute("09:31", 10.1, 10, 200)};
            }
            suspended = scene == QLatin1String("time-suspended");
        } else if (scene == QLatin1String("kline-suspended")) {
            input.klinePoints = flatCandles(10);
            suspended = true;
        } else if (scene == QLatin1String("one-candle")) {
            input.klinePoints = {candle("2024-03-05", 10, 12, 9, 13)};
        } else if (scene == QLatin1String("kline-hostile")) {
            input.klinePoints = {candle("2024-03-04", kNaN, 11, 9, 12), candle("2024-03-05", 10, 11, 9, 12),
                                 candle("2024-03-06", 10, kInf, 9, 12), candle("2024-03-07", 10, 11, -kInf, 12)};
        } else if (scene == QLatin1String("kline-invalid")) {
            input.klinePoints = {candle("2024-03-04", kNaN, kNaN, kNaN, kNaN), candle("2024-03-05", 0, 0, 0, 0)};
        }
        state.setInputs(mode, input, previousClose, suspended);
        // x = 380 is far right of the last minute: 13:00 sits near 4 + 382 x 121 / 241, about 196.
        // It is still the nearest one, so its tooltip is shown.
        if (scene == QLatin1String("time-hover"))
            state.setHoverPosition(QPointF(380, 40));
        const QStringList texts = paintTexts(painterFor(state));
        // A wanted text must match a painted one as a whole, while an unwanted one may not occur
        // even inside a longer text. So "nan" also catches a broken number in the middle of a
        // caption.
        for (const QString &text : present)
            QVERIFY2(texts.contains(text), qPrintable(text + " missing from " + texts.join(QLatin1Char('|'))));
        for (const QString &text : absent) {
            for (const QString &painted : texts)
                QVERIFY2(!painted.contains(text), qPrintable(text + " painted in " + texts.join(QLatin1Char('|'))));
        }
    }

    // Lines and edges reach 3:1 on the chart's surface, and every text 4.5:1,
    // in both themes, in both modes, with the crosshair's tooltip up.
    void drawnInLegibleColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("mode");
        for (const bool dark : {false, true}) {
            for (const char *mode : {"time", "kline"})
                QTest::addRow("%s %s", dark ? "dark" : "light", mode) << dark << QString(mode);
        }
    }
    void drawnInLegibleColours()
    {
        QFETCH(bool, dark);
        QFETCH(QString, mode);
        const TvrPalette &palette = TvrPalette::forDark(dark);
        StockChartState state;
        StockChartInput input;
        input.revision = 1;
        input.series.points = {minute("09:30", 9.9, 9.9), minute("10:30", 10.1, 10.0), minute("13:30", 9.8, 9.95)};
        // Rising, then falling: candles of both colours and all three averages.
        for (int i = 0; i < 40; ++i) {
            // The closes lie 0.3 above the open for twenty days and 0.3 below it for the next
            // twenty, which brings both candle colours. Forty days are also enough for the 30-day
            // average to have a line.
            const double base = 10 + (i < 20 ? 0.1 * i : 0.1 * (40 - i));
            input.klinePoints.append(candle(QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate), base,
                                            base + (i < 20 ? 0.3 : -0.3), base - 0.5, base + 0.5));
        }
        state.setInputs(mode == QLatin1String("time") ? StockChartMode::Time : StockChartMode::Kline, input, 10, false);
        state.setHoverPosition(QPointF(300, 60));
        test::RecordingPaintDevice device(390, 260);
        QPainter p(&device);
        StockChartPainter::fromState(state, palette).paint(&p, QSizeF(390, 260));
        p.end();
        // The grid alone is seven lines; the day's lines, wicks and averages add more.
        QVERIFY2(device.strokes().size() > 7, qPrintable(QString::number(device.strokes().size())));
        for (const QColor &stroke : device.strokes()) {
            const double contrast = test::contrastOver(stroke, palette.surface);
            QVERIFY2(contrast >= 3, qPrintable(stroke.name(QColor::HexArgb) + " on " + palette.surface.name() + ": "
                                               + QString::number(contrast)));
        }
        QVERIFY(device.placedTexts().size() > 8);
        for (const test::RecordedText &text : device.placedTexts()) {
            const double contrast = test::contrastOver(text.colour, palette.surface);
            QVERIFY2(contrast >= 4.5, qPrintable(text.text + " in " + text.colour.name(QColor::HexArgb) + ": "
                                                 + QString::number(contrast)));
        }
    }

    // The time chart's labels sit beside the lines they label, never across
    // them: the grid's rows, the previous close's dashes, the volume plot's
    // top and caption, and the day's price and average lines wherever one
    // side of its grid line is free of them. Only a label that every side
    // leaves crossed may lie on a plate of the surface.
    void timeLabelsClearTheirLines_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QSize>("size");
        // Corners ("TL" top left ... "BR" bottom right; "M" the previous close)
        // whose label may be crossed where it is, on a plate.
        QTest::addColumn<QStringList>("mayBePlated");
        // The narrow and low sizes leave labels the least room, and the large one shows that
        // nothing depends on the phone's width.
        for (const QSize size : {QSize(390, 260), QSize(1000, 320), QSize(320, 180), QSize(205, 260)}) {
            const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
            const auto row = [&](const char *name, const char *day, const QStringList &plated) {
                QTest::newRow(qPrintable(name + at)) << QString(day) << size << plated;
            };
            row("flat at the previous close", "flat", {});
            // On a short plot the average ends high enough to reach the top right label.
            row("opens up, closes at the close", "up", {"TR"});
            row("opens down, closes at the close", "down", {});
            // Crosses the middle labels on both sides and touches the top and
            // bottom lines everywhere; below the bottom line at the right is free.
            row("zigzags across the close", "zigzag", {"TL", "TR", "ML", "MR", "BL"});
            // Starts in the top left corner: no room above the plot.
            row("opens at the high", "openHigh", {"TL"});
            // Ends in the bottom right corner: the label goes below the line.
            row("closes at the low", "closeLow", {});
            row("opens at the high, closes at the low", "highToLow", {"TL"});
            // Ends in the top right corner, where there is no room above the
            // plot: the label moves left along the top line, clear of the
            // climb; the bottom left one likewise (the volume caption holds
            // the other side of its line).
            row("opens at the low, closes at the high", "lowToHigh", {});
        }
    }
    void timeLabelsClearTheirLines()
    {
        QFETCH(QString, day);
        QFETCH(QSize, size);
        QFETCH(QStringList, mayBePlated);
        // Four digits before the point make wide labels such as 1688.00, which are harder to place
        // than those of a cheap stock.
        const double close = 1688;
        // One price per trading minute, as a function of the minute (0-241);
        // the average trails it.
        const auto priceAt = [&](int slot) {
            // t runs from 0 at 09:30 to 1 at 15:00, so each shape starts and ends exactly where
            // its name says, whatever the plot's width.
            const double t = slot / 241.0;
            if (day == QLatin1String("up"))
                return close + 20 * std::sin(t * M_PI);
            if (day == QLatin1String("down"))
                return close - 20 * std::sin(t * M_PI);
            if (day == QLatin1String("zigzag"))
                return close + (slot % 2 ? 12.0 : -12.0);
            if (day == QLatin1String("openHigh"))
                return close + 20 * (1 - t);
            if (day == QLatin1String("closeLow"))
                return close - 20 * t;
            if (day == QLatin1String("highToLow"))
                return close + 20 - 40 * t;
            if (day == QLatin1String("lowToHigh"))
                return close - 20 + 40 * t;
            return close;
        };
        QList<double> prices;
        QList<double> averages;
        double sum = 0;
        for (int slot = 0; slot < kTimeSlots; ++slot) {
            prices.append(priceAt(slot));
            sum += prices.last();
            // The mean of all prices so far: it starts on the price line and then lags behind,
            // which gives the labels a second line to avoid.
            averages.append(sum / (slot + 1));
        }
        StockChartInput input;
        input.revision = 1;
        for (int slot = 0; slot < kTimeSlots; ++slot) {
            // Turns a slot back into a time of day. Slots 0 to 120 count from minute 570, 09:30;
            // slot 121 gives 659 + 121 = 780, which is 13:00, and slot 241 gives 900, which is
            // 15:00.
            const int minutes = slot <= 120 ? 570 + slot : 659 + slot;
            const QString label = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            input.series.points.append(minute(label, prices.at(slot), averages.at(slot)));
        }
        StockChartState state;
        state.setInputs(StockChartMode::Time, input, close, false);
        test::RecordingPaintDevice device(size.width(), size.height());
        QPainter p(&device);
        painterFor(state).paint(&p, size);
        p.end();

        const ChartLayout layout(size, StockChartMode::Time);
        const QRectF plot = layout.priceRect;
        const double high = *std::max_element(prices.begin(), prices.end());
        const double low = *std::min_element(prices.begin(), prices.end());
        // The two lines are worked out again from the same range and layout functions as the chart
        // uses, so that crossings can be calculated instead of searched for in pixels.
        const ChartRange range = ChartRange::fromCenteredTimeValues(high, low, close);
        QList<QPolygonF> lines(2);
        for (int slot = 0; slot < kTimeSlots; ++slot) {
            lines[0].append(QPointF(timeX(plot, slot), range.mapY(plot, prices.at(slot))));
            lines[1].append(QPointF(timeX(plot, slot), range.mapY(plot, averages.at(slot))));
        }
        QCOMPARE(range.mapY(plot, close), plot.center().y());
        // The three rows of the price grid and the top of the volume plot. No label may touch any
        // of them, with or without a plate.
        const QList<double> gridYs{plot.top(), plot.center().y(), plot.bottom(), layout.volumeRect.top()};

        std::optional<QRectF> caption;
        for (const test::RecordedText &drawn : device.placedTexts()) {
            if (drawn.text.startsWith(QStringLiteral("成交量")))
                caption = textRect(drawn);
        }
        QVERIFY(caption);

        const QStringList priceLabels = axisLabels(range, 3);
        const QStringList percentLabels = percentAxisLabels(range, close);
        // Starts with all six labels and loses each one found. What is left at the end was not
        // drawn, so hiding a label is no way to pass.
        QStringList missing = priceLabels + percentLabels;
        for (const test::RecordedText &drawn : device.placedTexts()) {
            // The index in either list is the row from top to bottom, and -1 in both means that
            // the text is no axis label. Prices belong to the left side and percentages to the
            // right, so "+0.00%" becomes MR.
            const qsizetype row = std::max(priceLabels.indexOf(drawn.text), percentLabels.indexOf(drawn.text));
            if (row < 0)
                continue;
            missing.removeOne(drawn.text);
            const QString corner = QString(QLatin1String("TMB")[row])
                                   + (percentLabels.contains(drawn.text) ? QLatin1Char('R') : QLatin1Char('L'));
            const QRectF box = textRect(drawn);
            const QString where =
                QStringLiteral("%1 (%2) at %3-%4").arg(drawn.text, corner).arg(box.top()).arg(box.bottom());
            // Upwards and downwards the limit is the canvas, since a bottom label may move below
            // its line and out of the price plot; sideways it is the plot itself.
            QVERIFY2(box.top() >= 0 && box.bottom() <= size.height() && box.left() >= plot.left()
                         && box.right() <= plot.right(),
                     qPrintable(where));
            // In its own half of the plot, clear of the middle line.
            QVERIFY2(corner.endsWith(QLatin1Char('L')) ? box.right() < plot.center().x()
                                                       : box.left() > plot.center().x(),
                     qPrintable(where + QStringLiteral(" from %1 to %2").arg(box.left()).arg(box.right())));
            for (const double y : gridYs)
                QVERIFY2(box.bottom() < y || box.top() > y, qPrintable(where + QStringLiteral(" across %1").arg(y)));
            QVERIFY2(!box.intersects(*caption), qPrintable(where + " over the volume caption"));

            // Along the label, a quarter pixel at a time: does a line run through it?
            std::optional<QPointF> crossing;
            // A quarter pixel is finer than the distance between two minutes, which is 197 / 241,
            // about 0.8, on the narrowest canvas. Neighbouring minutes never share an x, so the
            // division below always has a width to divide by.
            for (double x = box.left(); x <= box.right() && !crossing; x += 0.25) {
                for (const QPolygonF &line : lines) {
                    for (qsizetype i = 1; i < line.size() && !crossing; ++i) {
                        const QPointF a = line.at(i - 1);
                        const QPointF b = line.at(i);
                        if (x < a.x() || x > b.x())
                            continue;
                        const double y = a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
                        if (y >= box.top() && y <= box.bottom())
                            crossing = QPointF(x, y);
                    }
                }
            }
            if (!crossing)
                continue;
            const QString crossed = where + QStringLiteral(" crossed at %1,%2").arg(crossing->x()).arg(crossing->y());
            // The corners in the table are allowed to be crossed, not required to be. A label that
            // finds a clear place there passes too, since an uncrossed one has already left the
            // loop.
            QVERIFY2(mayBePlated.contains(corner), qPrintable(crossed));
            // The plate must be in the surface's colour and cover the whole text box; the
            // hundredth of a pixel only absorbs rounding.
            const bool plated = std::any_of(device.fills().begin(), device.fills().end(), [&](const auto &fill) {
                return fill.colour == TvrPalette::light().surface && fill.bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box);
            });
            QVERIFY2(plated, qPrintable(crossed + " without a plate"));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('|')) + " not drawn"));
    }

    // A label that no side keeps clear of the price line is laid on a plate
    // of the surface, so the line passes under its glyphs, not through them.
    void crossedLabelLiesOnAPlate()
    {
        StockChartInput input;
        input.revision = 1;
        for (int slot = 0; slot <= 120; ++slot) {
            const QString label = QStringLiteral("%1:%2").arg((570 + slot) / 60, 2, 10, QLatin1Char('0'))
                                      .arg((570 + slot) % 60, 2, 10, QLatin1Char('0'));
            // Jumps between 9 and 11 around a close of 10 from one minute to the next, so the line
            // sweeps the whole height of the plot and no place near the middle label is free. Only
            // the morning has points.
            input.series.points.append(minute(label, slot % 2 ? 11 : 9, 10));
        }
        StockChartState state;
        state.setInputs(StockChartMode::Time, input, 10, false);
        QImage image(390, 260, QImage::Format_ARGB32_Premultiplied);
        image.fill(TvrPalette::light().surface);
        QPainter p(&image);
        painterFor(state).paint(&p, image.size());
        p.end();
        // Left of the "10.00" label's first glyph, inside its plate: only the surface.
        const ChartLayout layout(image.size(), StockChartMode::Time);
        const QList<QRectF> boxes = timeAxisLabelBoxes(layout.priceRect, 1, layout.priceRect.left() + 4, 30);
        // One pixel left of the text box shows the plate without any glyph. The box is calculated,
        // because its height depends on the font.
        const QPoint inside(int(boxes.first().left() - 1), int(boxes.first().center().y()));
        QCOMPARE(image.pixelColor(inside).rgb(), TvrPalette::light().surface.rgb());
        // Beside the plate, the zigzag shows.
        const QPoint outside(int(boxes.first().right() + 40), inside.y());
        QVERIFY(image.pixelColor(outside).rgb() != TvrPalette::light().surface.rgb());
    }

    void extremaLabelPlacement_data()
    {
        QTest::addColumn<QRectF>("plot");
        QTest::addColumn<QPointF>("extreme");
        QTest::addColumn<bool>("high");
        // "above" or "below" its leader; empty where the plot is too short for either.
        QTest::addColumn<QString>("side");
        const QRectF plot(40, 0, 340, 180);
        QTest::newRow("high mid plot") << plot << QPointF(100, 90) << true << "above";
        // A high belongs above its candle, but at y 12 that place is taken by the legend of the
        // averages, so the label changes sides. A low at 176 of 180 moves up for the matching
        // reason at the bottom.
        QTest::newRow("high by the legend, left") << plot << QPointF(48, 12) << true << "below";
        QTest::newRow("high by the legend, right") << plot << QPointF(372, 12) << true << "below";
        QTest::newRow("high just below the legend's band") << plot << QPointF(200, 34) << true << "above";
        QTest::newRow("low mid plot") << plot << QPointF(100, 90) << false << "below";
        QTest::newRow("low at the bottom") << plot << QPointF(300, 176) << false << "above";
        // In 16 px the label fits neither above nor below, so no side is named and only its top
        // edge is checked.
        QTest::newRow("plot shorter than legend and label") << QRectF(40, 0, 340, 16) << QPointF(60, 8) << true
                                                              << "";
        // The plot starts at 100, so the legend's band has to be counted from the plot's top and
        // not from the canvas. Taken from the canvas, y 106 would seem to have plenty of room
        // above it.
        QTest::newRow("plot lower on the canvas") << QRectF(40, 100, 340, 120) << QPointF(60, 106) << true
                                                    << "below";
    }
    void extremaLabelPlacement()
    {
        QFETCH(QRectF, plot);
        QFETCH(QPointF, extreme);
        QFETCH(bool, high);
        QFETCH(QString, side);
        const QSizeF text(40, chartLineHeight(10));
        const double reserved = maLegendBottom(plot);
        QVERIFY(reserved > plot.top() + kMaLegendInset + chartLineHeight(10) - 0.01);
        const ExtremaLabelPlacement placed = placeExtremaLabel(plot, extreme, text, high, reserved);
        const QString where = QStringLiteral("text at %1,%2 reserved %3")
                                  .arg(placed.text.left())
                                  .arg(placed.text.top())
                                  .arg(reserved);

        QCOMPARE(placed.text.size(), text);
        // The legend's band is kept free in every row, even the one where nothing fits; the
        // tolerance only allows for rounding.
        QVERIFY2(placed.text.top() >= reserved - 1e-9, qPrintable(where));
        QVERIFY2(placed.text.left() >= plot.left() && placed.text.right() <= plot.right() + 1e-9, qPrintable(where));
        // The leader runs 12 px toward the middle; the text follows on that side.
        QCOMPARE(placed.leader.p1(), extreme);
        QCOMPARE(placed.leader.length(), 12.0);
        QCOMPARE(placed.leader.dy(), 0.0);
        // The plot's middle is 40 + 340 / 2 = 210. An extreme at 100 sends its leader to the right
        // and one at 300 to the left, which keeps the text within the plot on either side.
        const bool rightward = extreme.x() < plot.center().x();
        QCOMPARE(placed.leader.dx() > 0, rightward);
        QVERIFY2(rightward ? placed.text.left() > placed.leader.p2().x() : placed.text.right() < placed.leader.p2().x(),
                 qPrintable(where));
        // Above and below are measured from the candle's extreme with 3 px of air between, so the
        // text does not rest on its own leader.
        if (side == QLatin1String("above"))
            QVERIFY2(placed.text.bottom() <= extreme.y() - 3 + 1e-9, qPrintable(where));
        else if (side == QLatin1String("below"))
            QVERIFY2(placed.text.top() >= extreme.y() + 3 - 1e-9, qPrintable(where));
        // Where nothing fits, the legend is still respected and the text starts directly below it,
        // even if that takes it past the plot's bottom.
        if (side.isEmpty())
            QCOMPARE(placed.text.top(), reserved);
        else
            QVERIFY2(placed.text.bottom() <= plot.bottom() + 1e-9, qPrintable(where));
    }

    void highLabelClearsTheLegend_data()
    {
        QTest::addColumn<bool>("highAtLeft");
        QTest::newRow("high on the left, under the legend") << true;
        QTest::newRow("high on the right") << false;
    }
    void highLabelClearsTheLegend()
    {
        QFETCH(bool, highAtLeft);
        // Twenty candles falling (or rising) by day; the extreme high is 20.37.
        QList<KlinePoint> points;
        const QDate start(2024, 3, 1);
        for (int i = 0; i < 20; ++i) {
            // The two cases mirror each other: both have the base 19.5 at the end where the high
            // is wanted, whose candle would reach only 20.0. Raising it to 20.37 gives a text that
            // no other label shares.
            const double base = highAtLeft ? 19.5 - 0.2 * i : 15.7 + 0.2 * i;
            points.append(candle(start.addDays(i).toString(Qt::ISODate), base, base + 0.3, base - 0.4, base + 0.5));
        }
        points[highAtLeft ? 0 : 19].high = 20.37;
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(points, 1), 0, false);
        for (const QSize size : {QSize(390, 300), QSize(390, 180), QSize(900, 260)}) {
            test::RecordingPaintDevice device(size.width(), size.height());
            QPainter p(&device);
            painterFor(state).paint(&p, size);
            p.end();
            QList<QRectF> legend;
            std::optional<QRectF> highLabel;
            for (const test::RecordedText &drawn : device.placedTexts()) {
                if (drawn.text.startsWith(QLatin1String("MA")))
                    legend.append(textRect(drawn));
                else if (drawn.text == QLatin1String("20.37"))
                    highLabel = textRect(drawn);
            }
            // All three entries must have been found; otherwise the overlap check below would pass
            // simply because there was nothing to overlap.
            QVERIFY2(legend.size() == 3, qPrintable(QString::number(legend.size())));
            QVERIFY(highLabel);
            for (const QRectF &entry : legend)
                QVERIFY2(!entry.intersects(*highLabel),
                         qPrintable(QStringLiteral("%1x%2: label top %3, legend bottom %4")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(highLabel->top())
                                        .arg(entry.bottom())));
        }
    }

    void flatCandleShowsOnlyTheHigh()
    {
        StockChartState state;
        // High and low are both 10, so two labels would name the same price at the same height.
        // The flat range widens by 2%, which puts one more "10.00" in the middle of the axis.
        state.setInputs(StockChartMode::Kline, klineInput({candle("2024-03-05", 10, 10, 10, 10)}, 1), 0, false);
        // Axis 10.20 ... 9.80 holds one "10.00"; the high label adds one, the low none.
        QCOMPARE(paintTexts(painterFor(state)).count(QStringLiteral("10.00")), 2);
    }

    void oneCandleIsCentredInPixels()
    {
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput({candle("2024-03-05", 10, 12, 9, 13)}, 1), 0, false);
        QImage image(390, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        painterFor(state).paint(&p, image.size());
        p.end();
        const ChartLayout layout = resolveKlineLayout(image.size(), state.data().klinePoints, 8, kNaN);
        // Low 9 and high 13 are widened by 8% of 4, to 8.68 and 13.32. The height of 11.5 lies
        // between the open of 10 and the close of 12, so the pixel belongs to the candle's body
        // and not to its wick.
        const ChartRange range = ChartRange::fromValues(9, 13);
        const int x = int(layout.priceRect.center().x());
        const int y = int(range.mapY(layout.priceRect, 11.5));
        QCOMPARE(image.pixelColor(x, y).rgb(), QColor::fromRgba(StockChartPainter::kRise).rgb());
        // At width 8 the body reaches at most 4 px to each side, so 10 px away the background must
        // show.
        QCOMPARE(image.pixelColor(x + 10, y).rgb(), QColor(Qt::white).rgb());
    }

    void degenerateCanvases()
    {
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(flatCandles(40), 1), 0, false);
        state.setHoverPosition(QPointF(5, 5));
        for (QSize size : {QSize(0, 300), QSize(390, 0), QSize(1, 1), QSize(3, 500), QSize(2000, 20)}) {
            // The device is at least 1x1, while the painter is told the true size, so it has to
            // cope with a width or height of 0 by itself.
            test::RecordingPaintDevice device(std::max(1, size.width()), std::max(1, size.height()));
            QPainter p(&device);
            painterFor(state).paint(&p, size);
            p.end();
            // An empty canvas must stay untouched. The small or very flat ones may draw something;
            // there the point is that painting gets through with a plot of minimum size.
            if (size.isEmpty())
                QCOMPARE(device.shapes() + device.texts().size(), 0);
        }
    }

    void repaintDecision()
    {
        StockChartState state;
        state.setInputs(StockChartMode::Kline, klineInput(flatCandles(40), 1), 0, false);
        const StockChartPainter first = painterFor(state);
        // Two painters taken from an unchanged state share the same prepared data and need no
        // repaint; the hover position alone is enough to ask for one.
        QVERIFY(!painterFor(state).shouldRepaint(first));
        state.setHoverPosition(QPointF(5, 5));
        QVERIFY(painterFor(state).shouldRepaint(first));
        // This state has no hover, just like the one behind the first painter, so only the data
        // object differs. Data is compared by identity, which spares going through all the candles
        // at the price of an occasional needless repaint.
        StockChartState same;
        same.setInputs(StockChartMode::Kline, klineInput(flatCandles(40), 1), 0, false);
        // Equal content prepared again is another data object.
        QVERIFY(painterFor(same).shouldRepaint(first));
        QVERIFY(StockChartPainter::fromState(state, TvrPalette::dark()).shouldRepaint(painterFor(state)));
    }
};

TVR_TEST_MAIN(TstStockChart)
#include "tst_stock_chart.moc"
