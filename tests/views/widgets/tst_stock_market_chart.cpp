/*
 * Sends mouse, wheel and touch events to a window holding a StockMarketChart and checks its
 * crosshair, tooltip card, panning and zooming. The window and the QML engine live through the
 * whole run, while init() builds a new scene with 300 candles for each test and cleanup() destroys
 * it. Points are window coordinates: a y below 300 falls on the chart, one from 300 to 400 on the
 * bare page. Events sent with sendEvent are handled before the call returns, so results are read
 * at once; only what waits for a timer or a frame is polled with the QTRY macros.
 */
#include "design/tvr_design_qml.h"
#include "support/colour_contrast.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/market/kline_tooltip_content.h"
#include "views_models/market/stock_chart_input.h"
#include "widgets/stock_market_chart_item.h"

#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace tvr;

namespace {

// The chart in the top 300 pixels of a 390 x 400 window; below it, the page.
const char *const kChartScene = "import QtQuick\n"
                                "import TvrTerminal\n"
                                "Item {\n"
                                "    width: 390; height: 400\n"
                                "    StockMarketChart {\n"
                                "        objectName: \"chart\"\n"
                                "        width: 390; height: 300\n"
                                "        mode: \"kline\"\n"
                                "        longPressInterval: 100000\n"
                                "    }\n"
                                "}\n";

// Prices repeat every seven candles: the open climbs by 0.1 a day, then drops back, so candle 6
// opens at 10.6 and candle 7 at 10.0. Neighbours thus compare both ways, which gives
// tooltipTextsLegible() a rise and a fall within a few candles. Dates start on 2020-01-01 with one
// a day, weekends included, so 300 of them end in October and keep the year 2020 that a test looks
// for.
StockChartInput candles(int count, qint64 revision)
{
    StockChartInput input;
    // Two calls with the same count differ in nothing but the revision, which is how a test tells
    // a refresh (1 again) from new data (2).
    input.revision = revision;
    const QDate start(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        const double open = 10 + (i % 7) * 0.1;
        input.klinePoints.append(KlinePoint{start.addDays(i).toString(QStringLiteral("yyyy-MM-dd")), open,
                                            open + 0.15, open - 0.2, open + 0.3, 1000.0 + i});
    }
    return input;
}

} // namespace

class TstStockMarketChart : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;
    // Owns the scene. It is declared after the window and the engine, so it would be destroyed
    // before them even without cleanup().
    std::unique_ptr<QQuickItem> m_root;
    // Points into m_root's tree and is not owned: it is stale after cleanup() until init() sets it
    // again.
    StockMarketChartItem *m_chart = nullptr;

    // A move names no button of its own, as no button changed, while buttons tells what is held
    // after the event: the left one for a press or a drag, none for a release. A wrong value here
    // would turn a drag into a hover.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, m_window.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_window, &event);
    }

    // Returns whether something took the event, so a test can tell a zoom from a wheel left to the
    // page. A deltaY of 120 is one notch of a usual mouse wheel, and the pixel delta stays empty
    // as it does for such a mouse.
    bool wheel(QPointF at, int deltaY)
    {
        QWheelEvent event(at, m_window.mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&m_window, &event);
        return event.isAccepted();
    }

    // Searches the scene by object name on each call, so it follows the scene that init() made
    // last.
    QQuickItem *tooltip() const { return m_root->findChild<QQuickItem *>(QStringLiteral("kline-data-tooltip")); }

private slots:
    void init()
    {
        m_window.resize(390, 400);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QQmlComponent component(&m_engine);
        component.setData(kChartScene, QUrl(QStringLiteral("qrc:/chart_test.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_root, qPrintable(component.errorString()));
        // This places the scene in the window but does not hand over ownership, which stays with
        // m_root.
        m_root->setParentItem(m_window.contentItem());
        m_chart = m_root->findChild<StockMarketChartItem *>(QStringLiteral("chart"));
        QVERIFY(m_chart);
        m_chart->setProperty("chartData", QVariant::fromValue(candles(300, 1)));
        QVERIFY(tooltip());
    }

    void cleanup() { m_root.reset(); }

    void longPressSetsAFollowingCrosshair()
    {
        // The scene sets 100000, so that no slow test turns into a long press by accident; the
        // tests that want one shorten it.
        m_chart->setLongPressInterval(10);
        send(QEvent::MouseButtonPress, QPointF(300, 120), Qt::LeftButton);
        QVERIFY(!m_chart->crosshairActive());
        QTRY_VERIFY(m_chart->crosshairActive());
        QCOMPARE(m_chart->crosshairPosition(), QPointF(300, 120));
        QVERIFY(tooltip()->isVisible());
        // Pointer in the right half: the card sits at the left.
        QCOMPARE(tooltip()->x(), 8.0);
        const KlineTooltipContent right = tooltip()->property("content").value<KlineTooltipContent>();
        QVERIFY(right.accessibleName.startsWith(QStringLiteral("K线数据 2020-")));

        // Held and moved, it follows; past the middle the card changes sides.
        send(QEvent::MouseMove, QPointF(60, 150), Qt::LeftButton);
        QCOMPARE(m_chart->crosshairPosition(), QPointF(60, 150));
        // The mirrored place: the card's right edge lies 8 pixels from the chart's right edge at
        // 390.
        QCOMPARE(tooltip()->x(), 390 - tooltip()->width() - 8);
        QVERIFY(tooltip()->property("content").value<KlineTooltipContent>().date != right.date);
        const double first = m_chart->firstVisibleIndex();
        // NaN means that no pan is set and the chart shows the newest candles. A move under the
        // crosshair must not have panned it.
        QVERIFY(std::isnan(first));
        send(QEvent::MouseButtonRelease, QPointF(60, 150), Qt::NoButton);
        QVERIFY(m_chart->crosshairActive());

        // The wheel over the card reaches the chart (the card takes no pointer events).
        QVERIFY(wheel(QPointF(330, 60), -120));
        // One notch down takes a tenth off the starting width: 8 becomes 7.2.
        QCOMPARE(m_chart->candleWidth(), 8 * 0.9);

        // A tap inside keeps the K-line crosshair; one on the page removes it.
        send(QEvent::MouseButtonPress, QPointF(200, 100), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPointF(200, 100), Qt::NoButton);
        QVERIFY(m_chart->crosshairActive());
        send(QEvent::MouseButtonPress, QPointF(200, 350), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPointF(200, 350), Qt::NoButton);
        QVERIFY(!m_chart->crosshairActive());
        QVERIFY(!tooltip()->isVisible());
    }

    // Every text of the K-line card reads on it, a rising and a falling
    // candle's change included, in both themes.
    void tooltipTextsLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void tooltipTextsLegible()
    {
        QFETCH(bool, dark);
        DesignState::instance().setDark(dark);
        // The design state is shared by the whole process, and a failed check returns early, so
        // the guard puts the light theme back on every way out.
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        const QColor card = DesignState::instance().palette().surface;
        m_chart->setLongPressInterval(10);
        send(QEvent::MouseButtonPress, QPointF(300, 120), Qt::LeftButton);
        QTRY_VERIFY(tooltip()->isVisible());
        QSet<int> directions;
        // Steps of 6 pixels are narrower than a candle's 8, so none is skipped, and the 90 pixels
        // span more than one seven-candle cycle. The walk ends early once both directions were
        // seen.
        for (int x = 300; x >= 210 && directions.size() < 2; x -= 6) {
            send(QEvent::MouseMove, QPointF(x, 120), Qt::LeftButton);
            const int direction = tooltip()->property("content").value<KlineTooltipContent>().direction;
            if (direction == 0 || directions.contains(direction))
                continue;
            directions.insert(direction);
            int texts = 0;
            for (QQuickItem *item : test::itemsBelow(tooltip())) {
                if (!item->inherits("QQuickText"))
                    continue;
                ++texts;
                const QColor colour = item->property("color").value<QColor>();
                const double contrast = test::contrastOver(colour, card);
                QVERIFY2(contrast >= 4.5, qPrintable(item->property("text").toString() + " in " + colour.name() + ": "
                                                     + QString::number(contrast)));
            }
            // A date and seven rows of two texts: 1 + 7 * 2.
            QCOMPARE(texts, 15); // the date, then a label and a value a row
        }
        send(QEvent::MouseButtonRelease, QPointF(210, 120), Qt::NoButton);
        // Without this, a walk that met only rising candles, or none, would pass unnoticed.
        QCOMPARE(directions.size(), 2);
    }

    // Dragging right brings older candles in. The moves after the first cover 264 - 204 = 60
    // pixels, at 8 a candle 7.5 candles, so the first index must end between 8 and 5 below the
    // newest position.
    void horizontalDragPansAndSurvivesRebinding()
    {
        const int painted = m_chart->paintCount();
        send(QEvent::MouseButtonPress, QPointF(200, 120), Qt::LeftButton);
        for (int x = 204; x <= 264; x += 4)
            send(QEvent::MouseMove, QPointF(x, 121), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPointF(264, 121), Qt::NoButton);
        QVERIFY(!m_chart->crosshairActive());
        const double newest = m_chart->state().maxFirstIndex(390);
        // The first move passes the drag threshold; every later one pans.
        QVERIFY(m_chart->firstVisibleIndex() < newest - 5);
        QVERIFY(m_chart->firstVisibleIndex() >= newest - 8);
        const double panned = m_chart->firstVisibleIndex();
        QTRY_VERIFY(m_chart->paintCount() > painted);

        // The view model hands the same data again (a snapshot refresh): the pan stays.
        m_chart->setProperty("chartData", QVariant::fromValue(candles(300, 1)));
        // Writing another property must not reset the pan either.
        m_chart->setProperty("previousClose", 0.0);
        QCOMPARE(m_chart->firstVisibleIndex(), panned);
        // New data returns to the newest candles.
        m_chart->setProperty("chartData", QVariant::fromValue(candles(300, 2)));
        QVERIFY(std::isnan(m_chart->firstVisibleIndex()));
    }

    // The pointer goes 80 pixels down and 1 aside, so the chart must not claim the drag; NaN shows
    // that no pan began.
    void verticalDragIsLeftToThePage()
    {
        send(QEvent::MouseButtonPress, QPointF(200, 120), Qt::LeftButton);
        for (int y = 125; y <= 200; y += 5)
            send(QEvent::MouseMove, QPointF(201, y), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPointF(201, 200), Qt::NoButton);
        QVERIFY(std::isnan(m_chart->firstVisibleIndex()));
    }

    void wheelZoomsOnlyCandles()
    {
        QVERIFY(wheel(QPointF(200, 120), 120));
        QCOMPARE(m_chart->candleWidth(), 8 * 1.1);
        m_chart->setProperty("mode", QStringLiteral("time"));
        // In time mode the event must come back unaccepted, so that the page can scroll, and the
        // candle width keeps its earlier zoom.
        QVERIFY(!wheel(QPointF(200, 120), 120));
        QCOMPARE(m_chart->candleWidth(), 8 * 1.1);
    }

    void pinchZooms()
    {
        // The window holds touch moves until its next frame and merges those
        // that arrive before it, so how many moves the pinch saw, and at which
        // spread it started, depended on when frames happened to fall. Each
        // move gets its frame here, as a finger's moves do.
        QSignalSpy frames(&m_window, &QQuickWindow::afterAnimating);
        QPointingDevice *touchscreen = QTest::createTouchDevice();
        QPointF a(150, 150);
        QPointF b(250, 150);
        QTest::touchEvent(&m_window, touchscreen).press(0, a.toPoint()).press(1, b.toPoint());
        for (int step = 0; step < 10; ++step) {
            a.rx() -= 5;
            b.rx() += 5;
            const qsizetype framesBefore = frames.count();
            QTest::touchEvent(&m_window, touchscreen).move(0, a.toPoint()).move(1, b.toPoint());
            // Asks for a frame, since an idle window might not draw one and the wait below would
            // time out. The count is read before the move, so a frame drawn early still counts.
            m_window.update();
            QTRY_VERIFY(frames.count() > framesBefore);
        }
        QTest::touchEvent(&m_window, touchscreen).release(0, a.toPoint()).release(1, b.toPoint());
        // The spread grows from 100 to 200 pixels, but the part before the pinch is recognised
        // does not count, so the width is checked against bounds and not an exact value.
        QVERIFY2(m_chart->candleWidth() > 9, qPrintable(QString::number(m_chart->candleWidth())));
        QVERIFY(m_chart->candleWidth() <= 18);
    }
};

TVR_TEST_MAIN(TstStockMarketChart)
#include "tst_stock_market_chart.moc"
