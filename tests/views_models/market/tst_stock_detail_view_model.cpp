/*
 * Runs a StockDetailViewModel through a real repository and service against a fake HTTP platform,
 * then checks its visible state and how many requests reached the server. The server and
 * repository are set up once, while the clock, context and scripted replies are renewed before
 * each test. A test usually scripts its replies, builds a page with makePage(), drives it by tab,
 * tick, refresh or visibility, and waits until nothing is in flight before it checks. Replies
 * differ in price, name or point count, so the state shows which answer was kept.
 */
#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "state/stock_context.h"
#include "views_models/market/stock_detail_view_model.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tvr;
using namespace std::chrono_literals;

// The stock detail page's state against the fake platform, with an injected
// wall clock: company resolution, failures, stale answers and the poll.

namespace {

const QString kSnapshotPath = QStringLiteral("/quote/get_stock_data");
const QString kTrendPath = QStringLiteral("/quote/time_trend");
const QString kKlinePath = QStringLiteral("/quote/kline");

// The fixed offset of 28800 seconds makes the result independent of the machine's time zone. The
// date is a Monday; callers vary only the time of day.
QDateTime beijingTime(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second), QTimeZone(8 * 3600));
}

// Builds the payload that goes inside a reply envelope. The previous close stays at 10.00, so the
// default price of 10.50 is a rise. Tests pass another price to tell one answer from the next.
QByteArray snapshotData(const QString &code, const QString &name, const QString &price = QStringLiteral("10.50"),
                        int asks = 5, int bids = 5)
{
    Json data{{"prod_code", toStdString(code)},
              {"prod_name", toStdString(name)},
              {"last_px", toStdString(price)},
              {"preclose_px", "10.00"},
              {"offer_grp", Json::array()},
              {"bid_grp", Json::array()}};
    // Asks run from the highest price down: five of them go from 10.60 with amount 1000 to 10.52
    // with amount 5000. The first entry is thus the one farthest from the last price.
    for (int i = 0; i < asks; ++i)
        data["offer_grp"].push_back(Json{{"price", 10.6 - i * 0.02}, {"amount", 1000 * (i + 1)}});
    // Bids run downward too, but start nearest the last price: five of them go from 9.90 to 9.82.
    for (int i = 0; i < bids; ++i)
        data["bid_grp"].push_back(Json{{"price", 9.9 - i * 0.02}, {"amount", 500}});
    return QByteArray::fromStdString(data.dump());
}

// One bar per calendar day from 2026-01-01, so 40 bars end on 2026-02-09. The bars are alike apart
// from the day, which leaves their number as the mark of which reply landed.
QByteArray klineData(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"day", QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate).toStdString()},
                            {"open", 10}, {"close", 11}, {"high", 12}, {"low", 9}, {"volume", 100}});
    return QByteArray::fromStdString(list.dump());
}

QByteArray trendData(int minutes)
{
    Json nodes = Json::array();
    // The label is the number 930 + i, padded to four digits because 930 has only three. Thirty
    // minutes give 0930 to 0959.
    for (int i = 0; i < minutes; ++i)
        nodes.push_back(Json::array({QStringLiteral("%1").arg(930 + i, 4, 10, QLatin1Char('0')).toStdString(),
                                     10.0 + i * 0.01, 10.0, 100, 0.01 * i, 0.1}));
    return QByteArray::fromStdString(Json{{"prevClosePrice", 10.0}, {"nodes", nodes}}.dump());
}

// Takes the reply by value, so an envelope can be wrapped inline and the caller's own copy keeps
// its delay.
fake::Reply delayed(fake::Reply reply, int ms)
{
    reply.delayMs = ms;
    return reply;
}

} // namespace

// Members are destroyed in reverse order, so the model goes before the context it points to, and
// both go before the repository and the server.
class TstStockDetailViewModel : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::shared_ptr<StockRepository> m_repository;
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<StockDetailViewModel> m_vm;
    // The page reads this through its injected clock on every call, so assigning it moves the time
    // of a page that is already running.
    QDateTime m_now;

    // Counts every request to the path since init() cleared the log, whatever its body. The cast
    // lets QCOMPARE take plain int literals, since it needs both sides to have the same type.
    int requests(const QString &path) const { return int(m_platform.requestsTo(path).size()); }

    // These replies match on path alone; tests lay replies matched on a body field over them.
    // Calling this again in mid-test also replaces a scripted failure with a good answer.
    void serveDefaults()
    {
        m_platform.setReply("POST", kSnapshotPath, fake::Reply::envelope(1, "ok", snapshotData("600519", "云岭酿造")));
        m_platform.setReply("POST", kTrendPath, fake::Reply::envelope(1, "ok", trendData(30)));
        m_platform.setReply("POST", kKlinePath, fake::Reply::envelope(1, "ok", klineData(40)));
    }

    // A page for `code`, complete and on screen; waits for its first loads.
    void makePage(const QString &code, bool wait = true)
    {
        m_vm = std::make_unique<StockDetailViewModel>();
        // Plays the part of the QML engine: classBegin() before the properties,
        // componentComplete() after them, so the page starts with its repository, context, clock
        // and code all in place.
        m_vm->classBegin();
        m_vm->setRepository(m_repository);
        m_vm->setStockContext(m_context.get());
        m_vm->setClock([this] { return m_now; });
        // An hour is longer than any test runs, so the timer cannot add requests to the counts.
        // Tests call pollTick() themselves, and the one about the timer sets a short interval.
        m_vm->setPollInterval(1h);
        m_vm->setStockCode(code);
        m_vm->setActive(true);
        m_vm->componentComplete();
        if (wait)
            waitIdle();
    }

    // Call this after the action that starts a load: with nothing in flight it passes at once. On
    // a timeout the macro records the failure but returns only from this helper, so the caller's
    // next checks still run.
    void waitIdle()
    {
        QTRY_VERIFY(m_vm->snapshotLoadsInFlight() == 0 && m_vm->chartLoadsInFlight() == 0);
        // The first load's last step runs once both answers are in.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // The server has to be started before its base URL is read, and the host has to be set
        // before a test sends its first request.
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_repository = std::make_shared<StockRepository>(std::make_shared<StockService>());
    }

    void init()
    {
        // Clearing comes before serveDefaults(), which would otherwise lose its replies. The empty
        // request log lets each test count from zero, and 10:00 lies within trading hours, so
        // ticks are let through unless a test moves the clock.
        m_platform.clearReplies();
        m_platform.clearRequests();
        m_now = beijingTime(10, 0);
        m_context = std::make_unique<StockContext>(m_repository);
        serveDefaults();
    }

    void cleanup()
    {
        // The model holds a raw pointer to the context, so it has to go first.
        m_vm.reset();
        m_context.reset();
    }

    void unboundAsksNothing()
    {
        makePage(QString());
        QCOMPARE(m_vm->errorMessage(), QStringLiteral("当前账号未绑定公司"));
        QVERIFY(m_vm->showErrorPanel());
        QVERIFY(!m_vm->loadingSnapshot());
        QVERIFY(!m_vm->loadingChart());
        QCOMPARE(m_vm->displayName(), QStringLiteral("未绑定股票"));
        m_vm->pollTick();
        m_vm->refresh();
        // Runs the event loop for a moment, so that a request sent by the page, the tick or the
        // refresh would have reached the server before the count is taken.
        QTest::qWait(20);
        QCOMPARE(requests(kSnapshotPath) + requests(kTrendPath) + requests(kKlinePath), 0);
    }

    void loadsAndShows()
    {
        // Five seconds past the minute, so the time shown later can come neither from the 10:00:00
        // of init() nor from the 10:30 set after loading.
        m_now = beijingTime(10, 0, 5);
        // The spaces around the code are deliberate: the page has to trim them before it shows the
        // code.
        makePage(QStringLiteral(" 600519 "));
        QCOMPARE(m_vm->shownCode(), QStringLiteral("600519"));
        QVERIFY(m_vm->hasSnapshot());
        QVERIFY(!m_vm->showErrorPanel());
        QVERIFY(!m_vm->loadingSnapshot() && !m_vm->loadingChart());
        QCOMPARE(m_vm->displayName(), QStringLiteral("云岭酿造"));
        QCOMPARE(m_vm->chartData().series.points.size(), 30);
        QCOMPARE(m_vm->chartMode(), QStringLiteral("time"));
        // "更新时间" is when the shown snapshot arrived.
        m_now = beijingTime(10, 30);
        QCOMPARE(m_vm->summary().updateText, QStringLiteral("更新时间：2026-12-14 10:00:05 (北京时间)"));
        QCOMPARE(m_vm->webMetrics()->count(), 14);
        QCOMPARE(m_vm->compactMetrics()->count(), 6);
        QCOMPARE(m_vm->marketDataMetrics()->count(), 19);
        QCOMPARE(m_vm->asks()->count(), 5);
        QCOMPARE(m_vm->bids()->count(), 5);
        QVERIFY(m_vm->isPolling());
    }

    void orderBookWithAsksOnly()
    {
        m_platform.setReply("POST", kSnapshotPath,
                            fake::Reply::envelope(1, "ok", snapshotData("600519", "云岭酿造", "10.50", 3, 0)));
        makePage(QStringLiteral("600519"));
        QCOMPARE(m_vm->asks()->count(), 3);
        QCOMPARE(m_vm->bids()->count(), 0);
        const QModelIndex first = m_vm->asks()->index(0);
        // Labels follow the row position, not the number of asks. With three asks the top row, at
        // 10.60, is still labelled as ask five.
        QCOMPARE(first.data(OrderBookLevelListModel::LabelRole).toString(), QStringLiteral("卖五"));
        QCOMPARE(first.data(OrderBookLevelListModel::DirectionRole).toInt(), 1);
    }

    void firstFailureShowsErrorLaterFailuresKeepData()
    {
        m_platform.setReply("POST", kSnapshotPath, fake::Reply::envelope(0, "服务维护"));
        makePage(QStringLiteral("600519"));
        QVERIFY(m_vm->showErrorPanel());
        QCOMPARE(m_vm->errorMessage(), QStringLiteral("股票行情加载失败，请稍后重试"));
        QVERIFY(!m_vm->loadingSnapshot());

        serveDefaults();
        m_vm->retry();
        waitIdle();
        QVERIFY(!m_vm->showErrorPanel());
        QCOMPARE(m_vm->summary().priceText, QStringLiteral("10.50"));

        m_platform.setReply("POST", kSnapshotPath, fake::Reply::envelope(0, "服务维护"));
        m_vm->pollTick();
        waitIdle();
        // The three requests are the failed first load, the retry and the failed tick.
        QCOMPARE(requests(kSnapshotPath), 3);
        QVERIFY(!m_vm->showErrorPanel());
        QVERIFY(m_vm->hasSnapshot());
        QCOMPARE(m_vm->summary().priceText, QStringLiteral("10.50"));
    }

    void companySwitchDropsOldAnswers()
    {
        // Replies are matched on the code in the request body, so the old company answers 300 ms
        // late with 50 chart points while the new one answers at once with 10.
        m_platform.setReply("POST", kSnapshotPath, {{"code", "600519"}},
                            delayed(fake::Reply::envelope(1, "ok", snapshotData("600519", "云岭酿造")), 300));
        m_platform.setReply("POST", kTrendPath, {{"code", "600519"}},
                            delayed(fake::Reply::envelope(1, "ok", trendData(50)), 300));
        m_platform.setReply("POST", kSnapshotPath, {{"code", "000858"}},
                            fake::Reply::envelope(1, "ok", snapshotData("000858", "青川酒业", "20.00")));
        m_platform.setReply("POST", kTrendPath, {{"code", "000858"}},
                            fake::Reply::envelope(1, "ok", trendData(10)));
        makePage(QStringLiteral("600519"), false);
        // The old company's request must have reached the server before the switch; otherwise
        // nothing would be left to arrive late and the count of two below would not be certain.
        QTRY_COMPARE(requests(kSnapshotPath), 1);
        m_vm->setStockCode(QStringLiteral("000858"));
        waitIdle();
        QCOMPARE(requests(kSnapshotPath), 2);
        QCOMPARE(m_vm->shownCode(), QStringLiteral("000858"));
        QCOMPARE(m_vm->displayName(), QStringLiteral("青川酒业"));
        QCOMPARE(m_vm->chartData().series.points.size(), 10);
        QVERIFY(!m_vm->loadingSnapshot() && !m_vm->loadingChart());
    }

    void tabChangeDropsOldChartAnswers()
    {
        makePage(QStringLiteral("600519"));
        // The day chart answers late with 300 bars and the week chart at once with 60, so a day
        // answer that was wrongly kept would show in the point count.
        m_platform.setReply("POST", kKlinePath, {{"type", "dk"}},
                            delayed(fake::Reply::envelope(1, "ok", klineData(300)), 300));
        m_platform.setReply("POST", kKlinePath, {{"type", "wk"}}, fake::Reply::envelope(1, "ok", klineData(60)));
        m_vm->selectTab(QStringLiteral("dk"));
        QVERIFY(m_vm->loadingChart());
        QCOMPARE(m_vm->chartMode(), QStringLiteral("kline"));
        QCOMPARE(m_vm->chartTab(), StockDetailViewModel::DayTab);
        m_vm->selectTab(QStringLiteral("wk"));
        QCOMPARE(m_vm->chartTab(), StockDetailViewModel::WeekTab);
        waitIdle();
        QCOMPARE(requests(kKlinePath), 2);
        QCOMPARE(m_vm->chartData().klinePoints.size(), 60);
        QVERIFY(!m_vm->loadingChart());
        const Json sent = Json::parse(m_platform.requestsTo(kKlinePath).last().body.toStdString());
        QCOMPARE(sent.value("type", std::string()), std::string("wk"));

        // The selected tab again does nothing; a failing K-line empties the chart.
        m_vm->selectTab(QStringLiteral("wk"));
        // Checked without running the event loop: choosing a tab raises the loading flag at once,
        // as the day tab did above, so a false here means no load began.
        QVERIFY(!m_vm->loadingChart());
        m_platform.setReply("POST", kKlinePath, {{"type", "mk"}}, fake::Reply::envelope(0, "bad"));
        m_vm->selectTab(QStringLiteral("mk"));
        waitIdle();
        QCOMPARE(m_vm->chartData().klinePoints.size(), 0);
        QVERIFY(!m_vm->showErrorPanel());
    }

    // A tab chosen during the first load keeps the veil while its own request
    // runs, though the first load's chart and snapshot are in.
    void veilFollowsTheShownTabsRequest()
    {
        // The day request never gets an answer, so one chart load stays in flight to the end of
        // the test. waitIdle() would time out here, hence the waits for narrower conditions below.
        m_platform.setReply("POST", kKlinePath, {{"type", "dk"}}, fake::Reply::hang());
        makePage(QStringLiteral("600519"), false);
        QVERIFY(m_vm->loadingChart());
        QVERIFY(m_vm->isChartTabLoading(QStringLiteral("time")));
        m_vm->selectTab(QStringLiteral("dk"));
        QTRY_COMPARE(requests(kKlinePath), 1);
        // One chart load left means that the time chart has landed and only the hanging day
        // request is still out.
        QTRY_VERIFY(!m_vm->loadingSnapshot() && m_vm->chartLoadsInFlight() == 1);
        QCoreApplication::processEvents();
        QVERIFY(!m_vm->isChartTabLoading(QStringLiteral("time")));
        QVERIFY(m_vm->isChartTabLoading(QStringLiteral("dk")));
        QVERIFY(m_vm->loadingChart());

        // Back on 分时, its new request carries the veil until it lands.
        QSignalSpy changed(m_vm.get(), &StockDetailViewModel::stateChanged);
        m_vm->selectTab(QStringLiteral("time"));
        QVERIFY(m_vm->loadingChart());
        QTRY_VERIFY(!m_vm->loadingChart());
        // Loading is tracked per tab: the day request is still open, yet it no longer holds the
        // veil once another tab is shown.
        QVERIFY(m_vm->isChartTabLoading(QStringLiteral("dk")));
        QCOMPARE(m_vm->chartData().series.points.size(), 30);
        QVERIFY(!changed.isEmpty());
    }

    void chartTabOfKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<StockDetailViewModel::ChartTab>("tab");
        QTest::newRow("time") << "time" << StockDetailViewModel::TimeTab;
        QTest::newRow("dk") << "dk" << StockDetailViewModel::DayTab;
        QTest::newRow("wk") << "wk" << StockDetailViewModel::WeekTab;
        QTest::newRow("mk") << "mk" << StockDetailViewModel::MonthTab;
        // A key that is not matched exactly, including an empty one or one in capitals, falls back
        // to the time tab.
        QTest::newRow("unknown") << "yk" << StockDetailViewModel::TimeTab;
        QTest::newRow("empty") << "" << StockDetailViewModel::TimeTab;
        QTest::newRow("case matters") << "DK" << StockDetailViewModel::TimeTab;
    }
    void chartTabOfKey()
    {
        QFETCH(QString, key);
        QFETCH(StockDetailViewModel::ChartTab, tab);
        QCOMPARE(StockDetailViewModel::chartTabOf(key), tab);
    }

    void pollGate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("ticks");
        QTest::newRow("10:00 on screen") << beijingTime(10, 0) << true << true;
        QTest::newRow("13:30 on screen") << beijingTime(13, 30) << true << true;
        // The page still counts as polling during the break and after the close; only the request
        // is held back. That is why the test compares isPolling() with the active column and not
        // with this one.
        QTest::newRow("12:00 lunch break") << beijingTime(12, 0) << true << false;
        QTest::newRow("16:00 closed") << beijingTime(16, 0) << true << false;
        QTest::newRow("10:00 hidden") << beijingTime(10, 0) << false << false;
        // 02:00 UTC is 10:00 in Beijing, so the gate has to convert the clock's time and not read
        // its hour as it stands.
        QTest::newRow("10:00 other zone") << QDateTime(QDate(2026, 12, 14), QTime(2, 0), QTimeZone::utc()) << true
                                          << true;
    }
    void pollGate()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, active);
        makePage(QStringLiteral("600519"));
        // The first load always happens at 10:00, before the row's clock is set, so every row
        // starts from one request and a tick that is let through makes it two.
        QCOMPARE(requests(kSnapshotPath), 1);
        // Setting true on a page already on screen must not load anything, or the lunch break row
        // would count two requests.
        m_vm->setActive(active);
        m_now = now;
        m_vm->pollTick();
        waitIdle();
        QTEST(requests(kSnapshotPath) == 2, "ticks");
        // The tick never reloads the chart.
        QCOMPARE(requests(kTrendPath), 1);
        QCOMPARE(m_vm->isPolling(), active);
    }

    void pollRunsEveryIntervalOnlyOnScreen()
    {
        QCOMPARE(StockDetailViewModel::kPollInterval, 3000ms);
        makePage(QStringLiteral("600519"));
        m_vm->setPollInterval(20ms);
        m_vm->setActive(false);
        m_vm->setActive(true); // back on screen: at once
        QCOMPARE(m_vm->snapshotLoadsInFlight(), 1);
        // Four are the first load, the one made on coming back to the screen, and at least two
        // from the timer.
        QTRY_VERIFY(requests(kSnapshotPath) >= 4);
        m_vm->setActive(false);
        // A request already under way when the page is hidden may still reach the server, so the
        // count is read only after it has finished.
        waitIdle();
        const int stopped = requests(kSnapshotPath);
        // Five poll intervals, enough for a timer left running to show up in the count.
        QTest::qWait(100);
        QCOMPARE(requests(kSnapshotPath), stopped);
    }

    void neverTwoSnapshotLoads()
    {
        makePage(QStringLiteral("600519"));
        // The 200 ms delay keeps the first tick's load in flight while the second tick and the
        // return to the screen both ask for another. The final count of two is the page's first
        // load plus that one tick.
        m_platform.setReply("POST", kSnapshotPath,
                            delayed(fake::Reply::envelope(1, "ok", snapshotData("600519", "云岭酿造")), 200));
        m_vm->pollTick();
        m_vm->pollTick();
        m_vm->setActive(false);
        m_vm->setActive(true);
        QCOMPARE(m_vm->snapshotLoadsInFlight(), 1);
        waitIdle();
        QCOMPARE(requests(kSnapshotPath), 2);
    }

    void olderSnapshotDropped()
    {
        makePage(QStringLiteral("600519"));
        // A slow silent tick, then a quick pull-to-refresh that answers first.
        m_platform.setReply("POST", kSnapshotPath,
                            delayed(fake::Reply::envelope(1, "ok", snapshotData("600519", "云岭酿造", "11.00")), 300));
        m_vm->pollTick();
        // The slow request has to be at the server before the reply is changed, or it would be
        // given the quick 12.00 answer too.
        QTRY_COMPARE(requests(kSnapshotPath), 2);
        m_platform.setReply("POST", kSnapshotPath,
                            fake::Reply::envelope(1, "ok", snapshotData("600519", "云岭酿造", "12.00")));
        // Unlike a tick, a refresh sends its request even while another snapshot load is in
        // flight.
        m_vm->refresh();
        QTRY_COMPARE(m_vm->summary().priceText, QStringLiteral("12.00"));
        // Gives the late 11.00 answer time to arrive; the price is then checked again to show that
        // it did not replace the newer one.
        waitIdle();
        QCOMPARE(m_vm->summary().priceText, QStringLiteral("12.00"));
        QVERIFY(!m_vm->isRefreshing());
    }

    void snapshotTicksKeepTheChart()
    {
        makePage(QStringLiteral("600519"));
        m_vm->selectTab(QStringLiteral("dk"));
        waitIdle();
        const qint64 revision = m_vm->chartData().revision;
        // Created after the day chart has landed, so it records only signals caused by the ticks.
        QSignalSpy chartChanged(m_vm.get(), &StockDetailViewModel::chartDataChanged);
        for (int i = 0; i < 2; ++i) {
            m_vm->pollTick();
            // Each tick has to finish before the next, since a tick during a running load sends
            // nothing and the count would fall short of three.
            waitIdle();
        }
        QCOMPARE(requests(kSnapshotPath), 3);
        QCOMPARE(m_vm->chartData().revision, revision);
        QCOMPARE(chartChanged.count(), 0);
    }
};

// The test class is declared in this source file, so its moc output has to be included here for
// the Q_OBJECT code to be linked.
TVR_TEST_GUILESS_MAIN(TstStockDetailViewModel)
#include "tst_stock_detail_view_model.moc"
