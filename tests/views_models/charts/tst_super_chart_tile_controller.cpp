/*
 * Exercises a chart tile's controller and its table model without a network or a view. Requests go
 * to a scripted service and are answered by index, while frame callbacks wait in a list until the
 * test drains it. A tile case usually shows the tile, runs the frames so that a request goes out,
 * replies, then checks title, mode, meta line and error. The table cases skip the tile and hand
 * the model cards parsed from JSON, some from a fixture file found through TVR_FIXTURES_DIR.
 */
#include "data/repositories/knowledge_source_repository.h"
#include "data/scripted_requests.h"
#include "support/test_main.h"
#include "views_models/charts/chart_table_model.h"
#include "views_models/charts/super_chart_tile_controller.h"

#include <QFile>
#include <QtTest>

using namespace tvr;

namespace {

const QString kCode = QStringLiteral("600519");

// Builds a successful reply: state 1 with the card under "data". The type decides the mode the
// card opens in, and the card carries both chart and table data, so a test can switch modes on it.
Json cardReply(const QString &title, const QString &type = QStringLiteral("chart"))
{
    // Brace depth matters here: a list of key/value pairs becomes an object, and one more pair of
    // braces wraps it in an array. So tableData is [{"a": 1}], one row, and tableColumns is an
    // array holding one column.
    Json card = {{"title", toStdString(title)},
                 {"type", toStdString(type)},
                 {"time", "2026-10-30"},
                 {"category", "经营分析"},
                 {"chartOptions", {{"series", {{{"type", "bar"}, {"data", {1, 2}}}}}}},
                 {"tableColumns", {{{"prop", "a"}, {"label", "甲"}}}},
                 {"tableData", {{{"a", 1}}}}};
    return {{"state", 1}, {"data", card}};
}

// A tile over a scripted repository whose frames the test runs by hand.
struct TileFixture
{
    // Member order counts: the repository's initializer calls requests.function(), so requests
    // must be built first. The tile holds a pointer to the repository and is declared after it, so
    // it is destroyed before it.
    testing::ScriptedRequests requests;
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
    SuperChartTileController tile;
    QList<std::function<void()>> frames;

    TileFixture()
    {
        // Installed before the other setters, so any frame they ask for lands in the list.
        tile.setFrameScheduler([this](QObject *, std::function<void()> callback) { frames << std::move(callback); });
        tile.setRepository(&repository);
        tile.setSourceTitle(QStringLiteral("营业收入构成"));
        tile.setSourceId(QStringLiteral("sc-1"));
        tile.setStockCode(kCode);
    }
    void runFrames()
    {
        // The list is taken out before it runs, because a callback may schedule another frame.
        // That one waits for the next runFrames(), which lets a test advance one step at a time.
        const auto pending = std::exchange(frames, {});
        for (const auto &frame : pending)
            frame();
    }
    // Answers the request with the given index, counted from 0 in the order sent, so replies can
    // be delivered out of order.
    void reply(qsizetype call, const Json &body)
    {
        // Read before replying, so the wait below sees the count rise whenever the delivery
        // happens.
        const int before = requests.delivered();
        requests.reply(call, body);
        QTRY_VERIFY(requests.delivered() > before);
        QCoreApplication::processEvents();
    }
};

} // namespace

// Qt Test runs a slot once for each row its _data twin adds. Each tile case builds its own
// TileFixture, so request indexes start again at 0.
class TestSuperChartTileController : public QObject
{
    Q_OBJECT

private slots:
    // The card's modes as the view names them.
    void displayModes_data()
    {
        QTest::addColumn<int>("mode"); // a KnowledgeChartDisplayMode
        QTest::addColumn<SuperChartTileController::DisplayMode>("shown");
        QTest::newRow("chart") << int(KnowledgeChartDisplayMode::chart) << SuperChartTileController::Chart;
        QTest::newRow("table") << int(KnowledgeChartDisplayMode::table) << SuperChartTileController::Table;
    }
    void displayModes()
    {
        QFETCH(int, mode);
        QFETCH(SuperChartTileController::DisplayMode, shown);
        QCOMPARE(SuperChartTileController::displayModeOf(KnowledgeChartDisplayMode(mode)), shown);
    }

    void placeholderCardBeforeLoad()
    {
        TileFixture f;
        QCOMPARE(f.tile.title(), QStringLiteral("营业收入构成"));
        QCOMPARE(f.tile.metaLabel(), QStringLiteral("暂无更新时间"));
        // The surrounding spaces are trimmed for display.
        f.tile.setSourceShowTime(QStringLiteral(" 2026-10-01 "));
        QCOMPARE(f.tile.metaLabel(), QStringLiteral("2026-10-01"));
        // The placeholder card carries the source's time, so the full-screen line shows it too.
        QCOMPARE(f.tile.fullscreenMetaLabel(), QStringLiteral("2026-10-01"));
        QCOMPARE(f.tile.displayMode(), SuperChartTileController::Chart);
        QCOMPARE(f.tile.availableModes(), QList<int>{SuperChartTileController::Chart});
        QCOMPARE(f.requests.count(), 0); // nothing before the tile is shown
    }

    void missingParametersNeverRequest_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::newRow("no id") << QString() << kCode;
        QTest::newRow("no stock code") << QStringLiteral("sc-1") << QString();
    }
    void missingParametersNeverRequest()
    {
        QFETCH(QString, id);
        QFETCH(QString, code);
        TileFixture f;
        // The fixture has already set valid values, so each row blanks just one of the two.
        f.tile.setSourceId(id);
        f.tile.setStockCode(code);
        f.tile.setShown(true);
        f.runFrames();
        QCOMPARE(f.tile.errorMessage(), QStringLiteral("缺少图表参数"));
        QVERIFY(!f.tile.loading());
        QCOMPARE(f.requests.count(), 0);
    }

    void loadsAfterFrameAndShowsCard()
    {
        TileFixture f;
        f.tile.setShown(true);
        QCOMPARE(f.requests.count(), 0); // only after the frame
        f.runFrames();
        QCOMPARE(f.requests.count(), 1);
        QVERIFY(f.tile.loading());
        QCOMPARE(f.requests.last().params["id"], "sc-1");
        f.reply(0, cardReply(QStringLiteral("新版"), QStringLiteral("table")));
        QVERIFY(!f.tile.loading());
        QCOMPARE(f.tile.title(), QStringLiteral("新版"));
        QCOMPARE(f.tile.displayMode(), SuperChartTileController::Table);
        // Time and category are joined with a middle dot, replacing the "no update time" text.
        QCOMPARE(f.tile.metaLabel(), QStringLiteral("2026-10-30 · 经营分析"));
    }

    void nothingRequestedWhileFlinging()
    {
        TileFixture f;
        // With a zero interval the defer timer fires on the next pass of the event loop, so the
        // test does not wait in real time.
        f.tile.setDeferStepInterval(0);
        f.tile.setDeferLoading(true);
        f.tile.setShown(true);
        for (int step = 0; step < 3; ++step) {
            // While loading is deferred, the frame starts the timer instead of a request, and the
            // timer queues the next frame. Three rounds show that the cycle keeps going.
            f.runFrames();
            QVERIFY(f.tile.deferTimerActive());
            QTRY_COMPARE(f.frames.size(), 1); // the step schedules another frame
            QCOMPARE(f.requests.count(), 0);
        }
        f.tile.setDeferLoading(false);
        f.runFrames();
        QCOMPARE(f.requests.count(), 1);
    }

    void hiddenTileStopsWaitingAndDropsResult()
    {
        TileFixture f;
        f.tile.setShown(true);
        f.runFrames();
        // The request is already out. Its reply is still delivered, so reply() returns, but the
        // hidden tile must keep its placeholder title.
        f.tile.setShown(false);
        f.reply(0, cardReply(QStringLiteral("迟到")));
        QCOMPARE(f.tile.title(), QStringLiteral("营业收入构成"));
    }

    void laterLoadWins()
    {
        TileFixture f;
        f.tile.setShown(true);
        f.runFrames();
        // The host's refresh: cache invalidated, revision raised.
        f.repository.invalidateChartCardCache(kCode);
        f.tile.setRefreshRevision(1);
        f.runFrames();
        QCOMPARE(f.requests.count(), 2);
        // Both requests are open and are answered in reverse. The older reply arrives last and
        // must not replace the newer card.
        f.reply(1, cardReply(QStringLiteral("后发")));
        f.reply(0, cardReply(QStringLiteral("先发")));
        QCOMPARE(f.tile.title(), QStringLiteral("后发"));
        QVERIFY(!f.tile.loading());
    }

    void unchangedInputsDoNotReload()
    {
        TileFixture f;
        f.tile.setShown(true);
        f.runFrames();
        f.reply(0, cardReply(QStringLiteral("一")));
        f.tile.setSourceId(QStringLiteral("sc-1"));
        f.tile.setStockCode(kCode);
        f.tile.setRefreshRevision(0);
        // Setting the values already held, including the initial revision 0, must not queue a
        // frame.
        QVERIFY(f.frames.isEmpty());
        f.tile.setRefreshRevision(1); // a new revision reloads even a cached card
        QCOMPARE(f.frames.size(), 1);
    }

    void reloadRestoresPreferredModeAndFailureKeepsCard()
    {
        TileFixture f;
        f.tile.setShown(true);
        f.runFrames();
        f.reply(0, cardReply(QStringLiteral("一")));
        f.tile.setDisplayMode(SuperChartTileController::Table);
        QCOMPARE(f.tile.displayMode(), SuperChartTileController::Table);

        // Without this the first card would still be cached, and loadNow() would have no second
        // request to answer.
        f.repository.invalidateChartCardCache(kCode);
        f.tile.loadNow();
        f.reply(1, {{"state", 0}, {"msg", "服务繁忙"}});
        QCOMPARE(f.tile.errorMessage(), QStringLiteral("服务繁忙"));
        QCOMPARE(f.tile.title(), QStringLiteral("一")); // the old card stays
        QCOMPARE(f.tile.displayMode(), SuperChartTileController::Table);

        f.tile.loadNow(); // "重试": at once, no frame
        QVERIFY(f.tile.loading());
        QVERIFY(!f.tile.hasError());
        // The cache was not cleared again, so this third request also shows that a failed load is
        // not kept as a result.
        f.reply(2, cardReply(QStringLiteral("二")));
        QCOMPARE(f.tile.title(), QStringLiteral("二"));
        // A successful load returns to the mode of the card's own type, dropping the Table choice
        // that survived the failure.
        QCOMPARE(f.tile.displayMode(), SuperChartTileController::Chart);
    }

    void noConfigurationShowsPlaceholderCard()
    {
        TileFixture f;
        f.tile.setShown(true);
        f.runFrames();
        // An empty array with state 1 means there is no chart configured: a success without a
        // card, not an error.
        f.reply(0, {{"state", 1}, {"data", Json::array()}});
        QVERIFY(!f.tile.hasError());
        QCOMPARE(f.tile.title(), QStringLiteral("营业收入构成"));
        QVERIFY(!f.tile.card().hasChart());
        QCOMPARE(f.tile.displayMode(), SuperChartTileController::Chart);
    }

    void tablePages_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QList<int>>("rowsPerPage");
        // The fixture has 120 rows. Full screen splits them into pages of 50, 50 and 20, while the
        // tile shows them all on one page without a pager.
        QTest::newRow("full screen") << true << QList<int>{50, 50, 20};
        QTest::newRow("tile: one grid") << false << QList<int>{120};
    }
    void tablePages()
    {
        QFETCH(bool, expanded);
        QFETCH(QList<int>, rowsPerPage);
        QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/charts/table_only.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Json map = *parseJson(QString::fromUtf8(file.readAll()));
        ChartTableModel model;
        model.setExpanded(expanded);
        model.setCard(SuperChartCardValue{std::make_shared<const KnowledgeChartCard>(KnowledgeChartCard::fromMap(map))});
        QCOMPARE(model.columnCount(), 4); // the column without "prop" is dropped
        QCOMPARE(model.pageCount(), int(rowsPerPage.size()));
        QCOMPARE(model.showsPager(), rowsPerPage.size() > 1);
        for (int page = 0; page < rowsPerPage.size(); ++page) {
            QCOMPARE(model.rowCount(), rowsPerPage.at(page));
            QCOMPARE(model.pageLabel(), QStringLiteral("%1 / %2").arg(page + 1).arg(rowsPerPage.size()));
            QCOMPARE(model.canGoPrevious(), page > 0);
            QCOMPARE(model.canGoNext(), page < rowsPerPage.size() - 1);
            // Rows are numbered across pages and padded to three digits, so the first rows of the
            // three pages end in 001, 051 and 101.
            QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(),
                     QStringLiteral("股东%1").arg(page * 50 + 1, 3, 10, QLatin1Char('0')));
            model.nextPage();
        }
        // The page count differs between the two layouts, so switching must go back to page 0. The
        // full-screen row gets here after paging forward.
        model.setExpanded(!expanded);
        QCOMPARE(model.page(), 0);
    }

    // No index (a cell outside the page) is answered with nothing and no warning.
    void tableAnswersNoIndexQuietly_data()
    {
        QTest::addColumn<int>("row"); // -1 before the first, -2 past the last
        QTest::addColumn<int>("column");
        QTest::newRow("before the first row") << -1 << 0;
        QTest::newRow("past the last row") << -2 << 0;
        QTest::newRow("past the last column") << 0 << 99;
    }
    void tableAnswersNoIndexQuietly()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        // The pattern matches any non-empty message, so a single warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/charts/table_only.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ChartTableModel model;
        model.setCard(SuperChartCardValue{std::make_shared<const KnowledgeChartCard>(
            KnowledgeChartCard::fromMap(*parseJson(QString::fromUtf8(file.readAll()))))});
        // Shows first that a real cell has data, so the empty answer below comes from the index
        // and not from an empty model.
        QVERIFY(model.rowCount() > 0);
        QVERIFY(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
        // The row count is known only once the card is loaded, so -2 stands in for it in the data
        // rows. With 120 rows it becomes row 120, one past the last.
        const QModelIndex index = model.index(row == -2 ? model.rowCount() : row, column);
        QVERIFY(!model.data(index, Qt::DisplayRole).isValid());
    }

    void tableCellText_data()
    {
        // Values are kept as raw JSON text, so that 12 and 12.0 reach the parser as different
        // number types and keep their own display.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("int") << QByteArray("12") << "12";
        QTest::newRow("real") << QByteArray("12.5") << "12.5";
        QTest::newRow("whole real") << QByteArray("12.0") << "12.0";
        QTest::newRow("true") << QByteArray("true") << "true";
        QTest::newRow("null") << QByteArray("null") << "";
    }
    void tableCellText()
    {
        QFETCH(QByteArray, value);
        // Column "w" has no key in the row, which lets the last check compare a missing value with
        // an explicit null: both show as empty text.
        const Json map = *parseJson(QStringLiteral(R"({"tableColumns":[{"prop":"v","label":"值"},{"prop":"w"}],
            "tableData":[{"v":%1}]})").arg(QString::fromUtf8(value)));
        ChartTableModel model;
        model.setCard(SuperChartCardValue{std::make_shared<const KnowledgeChartCard>(KnowledgeChartCard::fromMap(map))});
        QTEST(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "text");
        QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString()); // missing key
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
TVR_TEST_GUILESS_MAIN(TestSuperChartTileController)
#include "tst_super_chart_tile_controller.moc"
