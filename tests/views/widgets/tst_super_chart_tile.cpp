/*
 * Tests the super chart tile from its request to the drawn chart, and its canvas item alone. The
 * tile tests call show() to build a tile whose controller reads from a repository over scripted
 * requests, then answer() to deliver a reply, and look up the resulting items by object name. The
 * canvas tests hand a card straight to a SuperChartCanvasItem and watch whether it is prepared on
 * a worker, what it paints and when it falls back to a placeholder. All share one window and one
 * engine, so each test's items must be gone before the next one searches the window.
 */
#include "data/repositories/knowledge_source_repository.h"
#include "data/scripted_requests.h"
#include "support/quick_items.h"
#include "support/recording_paint_device.h"
#include "support/test_main.h"
#include "views_models/charts/super_chart_tile_controller.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "widgets/super_chart_canvas_item.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

using namespace tvr;

namespace {

// The host stands in for a page. It records what the tile reports in toggles but never writes a
// selection back, which checkboxOnlyReports() relies on. The required source must be given at
// creation, hence createWithInitialProperties() in show(). An available height of -1 means no
// limit.
const char *const kTile = R"(
import QtQuick
import TvrTerminal
Item {
    id: host
    width: 390; height: 844
    required property knowledgeSourceTileData source
    property real available: -1
    property var toggles: []
    SuperChartKnowledgeTile {
        objectName: "tile"
        width: 390
        tile: host.source
        availableHeight: host.available
        selectable: true
        onSelectionChanged: value => host.toggles.push(value)
    }
}
)";

// A tile at the head of a long list that the test flings (a header outlives the fling).
const char *const kTileInList = R"(
import QtQuick
import TvrTerminal
ListView {
    id: list
    width: 390; height: 844
    required property knowledgeSourceTileData source
    header: SuperChartKnowledgeTile {
        objectName: "tile"
        width: 390
        tile: list.source
        listView: list
    }
    footer: Item { width: 390; height: 100000 }
}
)";

// Builds a whole reply: state 1 with the common fields, over which the keys of extra are laid, so
// extra wins where both have a key. A failed reply is written out by its test with state 0 and a
// msg.
Json card(const Json &extra)
{
    Json map = {{"title", "营业收入构成"}, {"time", "2026-10-30"}, {"category", "经营分析"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        map[it.key()] = it.value();
    return {{"state", 1}, {"data", map}};
}

// Holds a chart and a table, so the tile offers both modes. The table-only test picks just the two
// table keys out of it.
const Json kChartAndTable = {
    {"chartOptions", {{"xAxis", {{"data", {"2024", "2025"}}}}, {"series", {{{"type", "bar"}, {"data", {1, 2}}}}}}},
    {"tableColumns", {{{"prop", "a"}, {"label", "甲"}}}},
    {"tableData", {{{"a", 1}}}}};

// A line of 5,000 points: costly enough to be prepared on a worker.
Json largeLineOptions()
{
    // One series over 5,000 categories named "0" to "4999", with values running from 0 to 49 again
    // and again. Two tests compare the prepared category count with this 5000.
    Json options = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
    Json data = Json::array();
    for (int i = 0; i < 5000; ++i) {
        options["xAxis"]["data"].push_back(std::to_string(i));
        data.push_back(i % 50);
    }
    options["series"].push_back({{"type", "line"}, {"data", data}});
    return options;
}

// Scene coordinates match the window's, which is what the mouse helpers expect. The item must
// already be laid out, or its centre is wrong.
QPointF sceneCentreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

} // namespace

class TestSuperChartTile : public QObject
{
    Q_OBJECT

    QQuickWindow m_window;
    QQmlEngine m_engine;

    // The order of the members matters, as they are destroyed from last to first: the QML tree
    // goes before the repository that its controller was given, and the repository before the
    // scripted requests that its service calls.
    struct Shown
    {
        std::unique_ptr<testing::ScriptedRequests> requests = std::make_unique<testing::ScriptedRequests>();
        std::unique_ptr<KnowledgeSourceRepository> repository;
        std::unique_ptr<QQuickItem> root;
        // Both this and tile point into root's tree and are not owned.
        SuperChartTileController *controller = nullptr;
        QQuickItem *tile = nullptr;
    };

    // Creates the tile, places it in the window and connects its controller to the scripted
    // requests. On a QML error it still returns an object, but with root, controller and tile
    // null, so a test can check root first. The tile leaves the window when the returned object is
    // destroyed.
    std::unique_ptr<Shown> show(double available = -1)
    {
        auto shown = std::make_unique<Shown>();
        shown->repository = std::make_unique<KnowledgeSourceRepository>(
            std::make_shared<KnowledgeSourceService>(shown->requests->function()));
        KnowledgeSource source;
        source.id = QStringLiteral("sc-1");
        source.title = QStringLiteral("营业收入构成");
        QQmlComponent component(&m_engine);
        component.setData(kTile, QUrl(QStringLiteral("qrc:/super_chart_tile_test.qml")));
        shown->root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("source"), QVariant::fromValue(KnowledgeSourceTileData::from(source))},
             {QStringLiteral("available"), available}})));
        if (!shown->root) {
            qWarning() << component.errorString();
            return shown;
        }
        // Sets only the visual parent; the unique_ptr stays the owner.
        shown->root->setParentItem(m_window.contentItem());
        shown->tile = test::findItem(shown->root.get(), QStringLiteral("tile"));
        shown->controller = qvariant_cast<SuperChartTileController *>(shown->tile->property("controller"));
        // From here the controller's loads go through shown->requests, where answer() can reply to
        // them by number.
        shown->controller->setRepository(shown->repository.get());
        shown->controller->setStockCode(QStringLiteral("600519"));
        return shown;
    }

    // Searches the whole window and not just the tile, so it also finds full-screen content. It
    // gives null when nothing matches, which tests use to check that an item is absent. With two
    // items of one name in the window the result is ambiguous; then search below a known item with
    // test::findItem().
    QQuickItem *find(const QString &name) { return test::findItem(m_window.contentItem(), name); }

    // A failed check in this helper, as in answer(), marks the test as failed but returns only
    // from the helper, so the test's next lines still run.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, sceneCentreOf(item).toPoint());
    }

    // Replies to the request numbered call, counted from 0. It first waits until that request was
    // made, as replying earlier would have nothing to answer, then until the delivered count
    // grows, and last runs the events that the delivery queued. A retry after one failed load, for
    // example, is call 1 and needs a count of 2.
    static void answer(Shown &shown, qsizetype call, const Json &body)
    {
        QTRY_VERIFY(shown.requests->count() > call);
        const int before = shown.requests->delivered();
        shown.requests->reply(call, body);
        QTRY_VERIFY(shown.requests->delivered() > before);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(390, 844);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void bodyHeights_data()
    {
        // The height left for the tile once its two margins are taken off; a negative value stands
        // for a list without a limit.
        QTest::addColumn<double>("insideMargin");
        QTest::addColumn<double>("height");
        QTest::newRow("unbounded list") << -1.0 << 286.0;
        QTest::newRow("400 inside") << 400.0 << 294.0;
        QTest::newRow("250 inside") << 250.0 << 188.0;
    }
    void bodyHeights()
    {
        QFETCH(double, insideMargin);
        // A first tile is built only to read its margin, so the rows need not repeat that number:
        // the row for 400 passes 400 plus twice the margin. It is destroyed before the second is
        // shown, because both hold a body of the same name and find() could return the wrong one.
        auto probe = show();
        QVERIFY(probe->root);
        const double margin = probe->tile->property("margin").toDouble();
        probe.reset();
        auto shown = show(insideMargin < 0 ? -1 : insideMargin + 2 * margin);
        QQuickItem *body = find(QStringLiteral("super-chart-body-boundary-sc-1"));
        QVERIFY(body);
        QTEST(body->height(), "height");
    }

    // A sheet or menu laid over the tile draws whole only where the tile is
    // drawn in the window's own pass: over an item rendered through a layer,
    // the scene graph's depth test dropped the sheet's opaque hairlines.
    void chartDrawsWithoutLayers()
    {
        auto shown = show();
        answer(*shown, 0, card(kChartAndTable));
        auto *canvas = qobject_cast<SuperChartCanvasItem *>(find(QStringLiteral("super-chart-canvas")));
        // The canvas may appear only some time after the reply, so the lookup is repeated inside
        // the wait and the assignment keeps the last result.
        QTRY_VERIFY(canvas = qobject_cast<SuperChartCanvasItem *>(find(QStringLiteral("super-chart-canvas"))));
        QTRY_VERIFY(canvas->chartPaintCount() > 0);
        QList<QQuickItem *> items{shown->tile};
        int seen = 0;
        // Walks the tile's visible items with a list used as a stack. A hidden item is skipped
        // together with everything below it, since it isn't drawn.
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            if (!item->isVisible())
                continue;
            ++seen;
            // The name has a dot because enabled belongs to the grouped property layer;
            // QObject::property() would not resolve such a path, QQmlProperty does.
            QVERIFY2(!QQmlProperty::read(item, QStringLiteral("layer.enabled")).toBool(),
                     qPrintable(item->objectName() + QLatin1Char(' ') + item->metaObject()->className()));
            items += item->childItems();
        }
        // Makes sure the walk really went into the tile; if it stopped at a hidden root, no layer
        // would be found and the test would prove nothing.
        QVERIFY(seen > 10);
    }

    void tableOnlyCardShowsStaticChipAndTable()
    {
        auto shown = show();
        answer(*shown, 0, card({{"type", "table"}, {"tableColumns", kChartAndTable["tableColumns"]},
                                {"tableData", kChartAndTable["tableData"]}}));
        // With a single mode there is nothing to choose, so a fixed label takes the place of the
        // selector.
        QTRY_VERIFY(find(QStringLiteral("super-chart-mode-selector-static")));
        QVERIFY(!find(QStringLiteral("super-chart-mode-selector")));
        QQuickItem *label = find(QStringLiteral("super-chart-mode-label-table"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QStringLiteral("表格"));
        QTRY_VERIFY(find(QStringLiteral("super-chart-table-grid")));
        // The label joins the time and the category that card() puts in each reply.
        QCOMPARE(shown->controller->metaLabel(), QStringLiteral("2026-10-30 · 经营分析"));
    }

    void modeChosenFullScreenCarriesBack()
    {
        auto shown = show();
        answer(*shown, 0, card(kChartAndTable));
        QTRY_VERIFY(find(QStringLiteral("super-chart-canvas")));
        click(find(QStringLiteral("super-chart-open-fullscreen")));
        QTRY_VERIFY(find(QStringLiteral("super-chart-landscape-fullscreen")) || find(QStringLiteral("super-chart-fullscreen-content")));
        QQuickItem *content = find(QStringLiteral("super-chart-fullscreen-content"));
        QVERIFY(content);
        // The tile under the full-screen view has items of the same names, so from here the search
        // starts at the full-screen content.
        QQuickItem *tableTap = test::findItem(content, QStringLiteral("super-chart-mode-tap-table"));
        click(tableTap);
        QTRY_VERIFY(test::findItem(content, QStringLiteral("super-chart-table-grid")));
        click(test::findItem(content, QStringLiteral("super-chart-fullscreen-close")));
        QTRY_VERIFY(!find(QStringLiteral("super-chart-fullscreen-content")));
        // The mode lives in the controller, so a choice made in full screen must still hold for
        // the tile after closing.
        QCOMPARE(shown->controller->displayMode(), SuperChartTileController::Table);
        QTRY_VERIFY(find(QStringLiteral("super-chart-table-grid")));
    }

    void fullScreenFollowsLiveLoadState()
    {
        auto shown = show();
        // State 0 makes the load fail, and the reply's msg is the text that the placeholder must
        // show.
        answer(*shown, 0, {{"state", 0}, {"msg", "服务繁忙"}});
        click(find(QStringLiteral("super-chart-open-fullscreen")));
        QTRY_VERIFY(find(QStringLiteral("super-chart-fullscreen-content")));
        QQuickItem *content = find(QStringLiteral("super-chart-fullscreen-content"));
        QQuickItem *message = test::findItem(content, QStringLiteral("super-chart-placeholder-message"));
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), QStringLiteral("服务繁忙"));
        click(test::findItem(content, QStringLiteral("super-chart-placeholder-action"))); // "重试"
        // The same message item is read before and after the retry, so the open view must update
        // its text in place and not be rebuilt.
        QTRY_COMPARE(message->property("text").toString(), QStringLiteral("正在加载图表数据..."));
        answer(*shown, 1, card(kChartAndTable));
        QTRY_VERIFY(test::findItem(content, QStringLiteral("super-chart-canvas")));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QGuiApplication::sendEvent(&m_window, &escape);
        QTRY_VERIFY(!find(QStringLiteral("super-chart-fullscreen-content")));
    }

    void largeMapsPrepareOffTheUiThread()
    {
        auto card = std::make_shared<KnowledgeChartCard>();
        // The local card hides the helper function of that name; here it is the canvas's input and
        // no reply. The canvas is in no window, so its preparation must not depend on one.
        card->chartOptions = largeLineOptions();
        const std::shared_ptr<const KnowledgeChartCard> shared = card;
        SuperChartCanvasItem canvas;
        canvas.setCard(SuperChartCardValue{shared});
        // Read straight after setCard(), before the test runs the event loop again.
        QVERIFY(canvas.preparing());
        QVERIFY(!canvas.hasPlaceholder()); // not "unsupported" while it prepares
        QTRY_VERIFY(!canvas.preparing());
        QCOMPARE(canvas.kind(), QStringLiteral("cartesian"));
        QCOMPARE(canvas.prepared()->categories.size(), 5000);
        // A second view over the same card reuses the stored preparation at once.
        SuperChartCanvasItem again;
        again.setCard(SuperChartCardValue{shared});
        QVERIFY(!again.preparing());
        QCOMPARE(again.prepared(), canvas.prepared());
    }

    // The worker is chosen by what preparation makes (a point per series and category),
    // not by the data items a map holds; a map past the limits ends in the placeholder.
    // From the request until the prepared chart arrives the tile says it is busy, and
    // while the data is prepared a spinner shows over the chart's place. The
    // preparation's only worker is held, so it cannot end before the checks.
    void busyUntilThePreparedChartArrives()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QSemaphore gate;
        // Occupies the pool's only thread until the gate opens, so the canvas's own preparation
        // has to queue behind it.
        pool.start([&gate] { gate.acquire(); });
        // The pool is set for the whole class and not for one canvas, so it must be reset before
        // the local pool is destroyed.
        SuperChartCanvasItem::setPreparationPool(&pool);
        // Tells the guard whether the gate is still shut. If a check fails early, the guard has to
        // open it, or waitForDone() would wait forever for the blocked thread.
        bool held = true;
        auto restore = qScopeGuard([&] {
            if (held)
                gate.release();
            pool.waitForDone();
            SuperChartCanvasItem::setPreparationPool(nullptr);
        });

        // Declared after the guard and therefore destroyed before it runs: the tile is gone by the
        // time the guard drains the pool.
        auto shown = show();
        QVERIFY(shown->root);
        QTRY_VERIFY(shown->requests->count() > 0);
        QVERIFY(shown->tile->property("busy").toBool());
        answer(*shown, 0, card({{"chartOptions", largeLineOptions()}}));
        QTRY_VERIFY(find(QStringLiteral("super-chart-canvas")));
        auto *canvas = qobject_cast<SuperChartCanvasItem *>(find(QStringLiteral("super-chart-canvas")));
        QVERIFY(canvas && canvas->preparing());
        // The request is over but the tile is still busy, so busy must cover the preparation as
        // well as the loading.
        QVERIFY(!shown->controller->loading());
        QVERIFY(shown->tile->property("busy").toBool());
        QQuickItem *spinner = find(QStringLiteral("super-chart-preparing"));
        QVERIFY(spinner && spinner->isVisible());

        held = false;
        gate.release();
        QTRY_VERIFY(!canvas->preparing());
        QVERIFY(!shown->tile->property("busy").toBool());
        // The spinner pointer is used again, so the spinner must be hidden and not destroyed when
        // the chart arrives.
        QVERIFY(!spinner->isVisible());
        QCOMPARE(canvas->prepared()->categories.size(), 5000);
    }

    void workerByPreparedCost_data()
    {
        // The rows differ in categories times series: 3 * 2 = 6 is prepared at once, 3,000 * 2 =
        // 6,000 goes to the worker although its series hold no data, and 16,000 * 10,000 is 160
        // million points, which must end in the placeholder. An empty placeholder column means
        // that a chart is expected.
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<QString>("placeholder");
        Json few = {{"xAxis", {{"data", {"a", "b", "c"}}}},
                    {"series", {{{"type", "bar"}, {"data", {1, 2, 3}}}, {{"type", "line"}, {"data", {3, 2, 1}}}}}};
        QTest::newRow("3 categories x 2 series: here") << QByteArray::fromStdString(few.dump()) << false << QString();
        Json empty = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
        for (int i = 0; i < 3000; ++i)
            empty["xAxis"]["data"].push_back(i);
        empty["series"].push_back({{"type", "line"}});
        empty["series"].push_back({{"type", "bar"}});
        QTest::newRow("3,000 categories x 2 series without data: worker")
            << QByteArray::fromStdString(empty.dump()) << true << QString();
        // The largest case is read from a file, so TVR_FIXTURES_DIR must be set when the test
        // runs; without the file the data function fails.
        QFile finding(qEnvironmentVariable("TVR_FIXTURES_DIR")
                      + QStringLiteral("/findings/oom-series-x-categories-62k.json"));
        QVERIFY(finding.open(QIODevice::ReadOnly));
        QTest::newRow("16,000 categories x 10,000 empty series: placeholder")
            << finding.readAll() << true << QStringLiteral("暂无图表数据");
    }
    void workerByPreparedCost()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, onWorker);
        QFETCH(QString, placeholder);
        auto card = std::make_shared<KnowledgeChartCard>();
        card->chartOptions = parseJson(std::string_view(options.constData(), size_t(options.size()))).value_or(Json());
        // Text that can't be parsed becomes an empty value above; this stops the test there, so
        // that a broken input isn't mistaken for a chart without data.
        QVERIFY(!card->chartOptions.empty());
        SuperChartCanvasItem canvas;
        canvas.setCard(SuperChartCardValue{std::shared_ptr<const KnowledgeChartCard>(card)});
        QCOMPARE(canvas.preparing(), onWorker);
        QTRY_VERIFY(!canvas.preparing());
        // The kind stays "cartesian" even for the map that ends in the placeholder, so the kind
        // alone doesn't tell whether a chart is drawn.
        QCOMPARE(canvas.kind(), QStringLiteral("cartesian"));
        QCOMPARE(canvas.hasPlaceholder(), !placeholder.isEmpty());
        QCOMPARE(canvas.placeholderText(), placeholder);
    }

    // A real fling, capped at the list's top speed, makes the tile wait, and coming to
    // rest lets it load.
    void loadsWaitWhileTheListIsFlung()
    {
        QQmlComponent component(&m_engine);
        component.setData(kTileInList, QUrl(QStringLiteral("qrc:/super_chart_tile_list_test.qml")));
        KnowledgeSource source;
        source.id = QStringLiteral("sc-1");
        std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("source"), QVariant::fromValue(KnowledgeSourceTileData::from(source))}})));
        QVERIFY2(list, qPrintable(component.errorString()));
        list->setParentItem(m_window.contentItem());
        QQuickItem *tile = test::findItem(list.get(), QStringLiteral("tile"));
        QVERIFY(tile);
        auto *controller = qvariant_cast<SuperChartTileController *>(tile->property("controller"));
        QVERIFY(controller);
        const qreal top = list->property("maximumFlickVelocity").toReal();
        // The tile waits above half of the list's top speed, so a fling at full speed is well over
        // the limit and a slow scroll under it.
        QCOMPARE(tile->property("deferVelocity").toReal(), top / 2);
        QVERIFY(!controller->deferLoading());
        // Asks for four times the top speed, to show that the list caps it. The negative value
        // scrolls towards the end, where the tall footer leaves room for a long fling.
        QMetaObject::invokeMethod(list.get(), "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -4 * top));
        QTRY_VERIFY(controller->deferLoading());
        QVERIFY(std::abs(list->property("verticalVelocity").toReal()) <= top);
        // The list needs time to slow down, so the wait is longer than the macro's usual five
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->deferLoading(), 10000);
        QVERIFY(list->property("moving").toBool()); // slower than the limit before it stops
    }

    // A tap or a hover move draws the tooltip over the kept image of the chart: the series,
    // slices or cells are drawn once, not again for every move.
    void overlayRepaintsKeepTheChart_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<QPointF>("point"); // a fraction of the canvas
        QTest::addColumn<QString>("tooltip");
        // Forty series, alternately bars and lines, have values for just the first three of 20
        // categories. The tap lands in the middle of the canvas, past those, and the tooltip must
        // still name the last series, S39.
        Json lines = {{"xAxis", {{"data", Json::array()}}}, {"series", Json::array()}};
        for (int i = 0; i < 20; ++i)
            lines["xAxis"]["data"].push_back("c" + std::to_string(i));
        for (int s = 0; s < 40; ++s)
            lines["series"].push_back({{"type", s % 2 ? "line" : "bar"}, {"name", "S" + std::to_string(s)},
                                       {"data", Json::array({s, 2 * s, 3 * s})}});
        QTest::newRow("cartesian tap") << QByteArray::fromStdString(lines.dump()) << false << QPointF(0.5, 0.5) << QStringLiteral("S39: ");
        // All 200 slices are equal, so whichever one is hit shows the same text: 1 of 200 is 0.5%.
        Json slices = Json::array();
        for (int i = 0; i < 200; ++i)
            slices.push_back({{"name", "片" + std::to_string(i)}, {"value", 1}});
        const Json pie = {{"series", {{{"type", "pie"}, {"data", slices}}}}};
        QTest::newRow("pie tap") << QByteArray::fromStdString(pie.dump()) << false << QPointF(0.5, 0.15) << QStringLiteral("1 (0.5%)");
        // A full grid of 6 * 6 = 36 cells. The expected text names the row before the column.
        Json cells = Json::array();
        Json xs = Json::array(), ys = Json::array();
        for (int x = 0; x < 6; ++x)
            xs.push_back("x" + std::to_string(x));
        for (int y = 0; y < 6; ++y)
            ys.push_back("y" + std::to_string(y));
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y)
                cells.push_back({x, y, x * y});
        const Json heat = {{"xAxis", {{"data", xs}}}, {"yAxis", {{"data", ys}}},
                           {"series", {{{"type", "heatmap"}, {"data", cells}}}}};
        QTest::newRow("heat-map hover") << QByteArray::fromStdString(heat.dump()) << true << QPointF(0.5, 0.45) << QStringLiteral("y2 / x2");
    }
    void overlayRepaintsKeepTheChart()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, hover);
        QFETCH(QPointF, point);
        QFETCH(QString, tooltip);
        auto card = std::make_shared<KnowledgeChartCard>();
        card->chartOptions = parseJson(std::string_view(options.constData(), size_t(options.size()))).value_or(Json());
        SuperChartCanvasItem canvas;
        // The canvas needs a place in the window to receive mouse events. Being a local object, it
        // leaves the window when the test returns.
        canvas.setParentItem(m_window.contentItem());
        canvas.setSize(QSizeF(390, 390));
        canvas.setCard(SuperChartCardValue{std::shared_ptr<const KnowledgeChartCard>(card)});
        QTRY_VERIFY(!canvas.preparing());
        QVERIFY(!canvas.hasPlaceholder());
        // Calls paint() directly on a recording device, so shapes and texts can be counted without
        // waiting for a frame. The device has the size of the canvas.
        const auto paint = [&canvas] {
            auto device = std::make_unique<test::RecordingPaintDevice>(390, 390);
            QPainter painter(device.get());
            canvas.paint(&painter);
            return device;
        };
        const auto chart = paint();
        // Proves that the full chart costs many shapes; without it the limit of 6 for the overlay
        // below would mean little.
        QVERIFY2(chart->shapes() >= 30, qPrintable(QString::number(chart->shapes())));

        // A point on the chart, then a step aside.
        const QPoint middle = canvas.mapToScene(QPointF(390 * point.x(), 390 * point.y())).toPoint();
        if (hover)
            QTest::mouseMove(&m_window, middle);
        else
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, middle);
        QTRY_VERIFY(canvas.tooltipVisible());
        const auto tapped = paint();
        // Taken after the first paint with a tooltip, so the comparison below covers exactly the
        // second one: had it drawn the series again, the count would have grown.
        const int chartPaints = canvas.chartPaintCount();
        QVERIFY2(tapped->texts().join(QLatin1Char('|')).contains(tooltip), qPrintable(tapped->texts().join(QLatin1Char('|'))));
        if (hover)
            QTest::mouseMove(&m_window, middle + QPoint(3, 2));
        else
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, middle + QPoint(3, 2));
        const auto moved = paint();
        QCOMPARE(canvas.chartPaintCount(), chartPaints);
        // The kept chart is one image; the tooltip a few shapes of its own.
        for (const auto *overlay : {tapped.get(), moved.get()})
            QVERIFY2(overlay->shapes() <= 6, qPrintable(QString::number(overlay->shapes())));
    }

    // No reply is given here, so the box must work while the tile is still loading. One click must
    // give exactly one report, with the value true.
    void checkboxOnlyReports()
    {
        auto shown = show();
        click(find(QStringLiteral("super-chart-select-sc-1")));
        QCOMPARE(shown->root->property("toggles").toList(), QVariantList{true});
        // The host did not change the selection: the box stays unchecked.
        QCOMPARE(find(QStringLiteral("super-chart-select-sc-1"))->property("checked").toBool(), false);
    }
};

TVR_TEST_MAIN(TestSuperChartTile)
#include "tst_super_chart_tile.moc"
