/*
 * Checks the state behind a market value card: when it loads, what it does with late or failed
 * replies, and how it turns raw numbers into text. Setting the inputs queues a load, which goes
 * out when the test draws a frame by hand. A market load sends snapshot, trend and K-line
 * requests, while stats travel through a separate repository. Some tests use a local HTTP server;
 * those about reply order use scripted requests, answered by index in the order they were sent.
 * The last tests call the static text and tone helpers directly.
 */
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "data/services/stock_service.h"
#include "support/loopback_api.h"
#include "support/test_main.h"
#include "views_models/home/market_value_overview_state.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using test::bodyJson;

namespace {

const QString kOverviewSnapshotPath = QStringLiteral("/quote/get_stock_data");
const QString kOverviewTrendPath = QStringLiteral("/quote/time_trend");
const QString kOverviewKlinePath = QStringLiteral("/quote/kline");
const QString kStatsPath = QStringLiteral("/api/v2/feed/stats");

// Frames the test draws by hand: loads wait for the first one.
struct ManualFrames
{
    // Callbacks in the order they were scheduled; nothing runs them except draw().
    std::vector<std::function<void()>> pending;

    // The returned function keeps a pointer to this object, so the frames must outlive any state
    // that was given the scheduler.
    FrameScheduler scheduler()
    {
        return [this](std::function<void()> callback) { pending.push_back(std::move(callback)); };
    }
    void draw()
    {
        // The list is swapped out before the loop, so a callback that schedules again waits for
        // the next draw() and cannot change the vector being walked.
        auto callbacks = std::exchange(pending, {});
        for (auto &callback : callbacks)
            callback();
    }
};

// Bars differ in their day alone; with base 100 each opens at 100, closes at 101 and ranges from
// 99 to 102. Keep bars at 9 or below: the day is "0" plus one digit, so a tenth bar would give
// "2026-12-010".
QByteArray klineBody(int bars, double base)
{
    Json list = Json::array();
    for (int i = 0; i < bars; ++i)
        list.push_back({{"day", "2026-12-0" + std::to_string(i + 1)}, {"open", base}, {"close", base + 1},
                        {"high", base + 2}, {"low", base - 1}, {"volume", 1000}});
    return QByteArray::fromStdString(Json({{"state", 1}, {"data", list}}).dump());
}

Json klineReply(int bars)
{
    return Json::parse(klineBody(bars, 100).toStdString());
}

// Prices and totals are strings here, while the order book amount is a number. One ask and no bids
// let a test check that a one-sided book still counts as an order book.
const Json kSnapshotReply = Json::parse(R"({"state":1,"data":{"prod_name":"云岭酿造","last_px":"1712.36",
    "px_change_rate":"1.44","preclose_px":"1688.00","business_amount":"3265400","business_balance":"5578900000",
    "offer_grp":[{"price":"1713.20","amount":4800}],"bid_grp":[]}})");
// Two minutes of trading; the last node, "0931", is where the expected quote time 09:31 comes
// from.
const Json kTrendReply =
    Json::parse(R"({"state":1,"data":{"prevClosePrice":1688.0,"nodes":[["0930",1687.4,1687.4,8943,-0.6,-0.03],["0931",1690.1,1688.2,5582,2.1,0.12]]}})");

} // namespace

class TstMarketValueOverviewState : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    ManualFrames m_frames;
    std::shared_ptr<StockRepository> m_stocks = std::make_shared<StockRepository>(std::make_shared<StockService>());
    std::shared_ptr<FeedRepository> m_feed = std::make_shared<FeedRepository>(std::make_shared<FeedService>());

    // Without an argument the state uses the shared feed, whose requests reach the local server.
    // Tests that control the order of stats replies pass their own feed.
    std::unique_ptr<MarketValueOverviewState> makeState(std::shared_ptr<FeedRepository> feed = {})
    {
        return std::make_unique<MarketValueOverviewState>(feed ? feed : m_feed,
                                                          MarketValueOverviewState::Options{m_frames.scheduler()});
    }

    // Sets good replies for all routes. The delay applies to the three market routes and not to
    // stats.
    void replyMarket(int delayMs = 0)
    {
        auto reply = [delayMs](const Json &body) {
            fake::Reply r = fake::Reply::json(QByteArray::fromStdString(body.dump()));
            r.delayMs = delayMs;
            return r;
        };
        m_api.platform.setReply("POST", kOverviewSnapshotPath, reply(kSnapshotReply));
        m_api.platform.setReply("POST", kOverviewTrendPath, reply(kTrendReply));
        // The K-line route is told apart by the "type" in the request body. Five daily bars
        // against two monthly ones let a test see from the point count which reply was applied.
        m_api.platform.setReply("POST", kOverviewKlinePath, {{"type", "dk"}}, reply(klineReply(5)));
        m_api.platform.setReply("POST", kOverviewKlinePath, {{"type", "mk"}}, reply(klineReply(2)));
        // The entries probe the matching: the first key has spaces and mixed case, the second is
        // upper case, the third has a blank value and no tone, and the fourth is a key the card
        // does not show. The second pairs a positive value with the tone "down", so a colour taken
        // from the sign would be caught.
        m_api.replyJson(kStatsPath, R"({"state":1,"data":[
            {"key":" Latest_Market_Value ","label":"最新市值","value":"2151.07亿","tone":"up"},
            {"key":"YTD_CHANGE","label":"今年以来","value":"+12.3%","tone":"down"},
            {"key":"peer_alpha","label":"同行α","value":" "},
            {"key":"other","label":"其他","value":"1"}]})");
    }

    // Stats requests are left out of this sum, so a full market load counts as 3.
    qsizetype marketRequests() const
    {
        return m_api.platform.requestsTo(kOverviewSnapshotPath).size()
            + m_api.platform.requestsTo(kOverviewTrendPath).size()
            + m_api.platform.requestsTo(kOverviewKlinePath).size();
    }

    // Requests that name this code (a load of an earlier test may still land).
    qsizetype requestsFor(const QString &code) const
    {
        qsizetype count = 0;
        for (const fake::RecordedRequest &request : m_api.platform.requests()) {
            // A missing field reads as an empty string. Searching for an empty code therefore also
            // counts a body that lacks either field, which makes a result of 0 a strict check.
            const Json body = bodyJson(request);
            if (toQString(body.value("code", "")).trimmed() == code
                || toQString(body.value("stock_code", "")).trimmed() == code)
                ++count;
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    // Qt Test runs this before every test function and data row. Dropping queued frames keeps a
    // callback left by an earlier state from running in the next test's first draw().
    void init()
    {
        m_api.clear();
        m_frames.pending.clear();
    }

    // The three requests go out together after the first frame; the texts follow.
    void loadsInParallelAfterTheFirstFrame()
    {
        // The 300 ms delay leaves time to see all three requests in flight before the first answer
        // arrives.
        replyMarket(300);
        auto state = makeState();
        // The padded code must reach the server trimmed, and the short name must give way to the
        // one in the snapshot.
        state->setInputs({QStringLiteral(" 600519 "), QStringLiteral("云岭"), m_stocks, 1});
        // Lets pending events run, so a request sent too early would have a chance to show up.
        QTest::qWait(0);
        QCOMPARE(marketRequests(), 0); // nothing before the frame
        m_frames.draw();
        QVERIFY(state->loadingMarket());
        QVERIFY(state->loadingKline());
        // All three are in flight before the first (delayed) reply lands.
        QTRY_COMPARE(marketRequests(), 3);
        QVERIFY(state->loadingMarket());
        QTRY_VERIFY(!state->loadingMarket());
        QVERIFY(!state->loadingKline());

        const Json kline = bodyJson(m_api.platform.requestsTo(kOverviewKlinePath).first());
        QCOMPARE(kline.value("code", ""), "600519");
        QCOMPARE(kline.value("type", ""), "dk");
        QCOMPARE(kline.value("complex_type", ""), "before");

        QVERIFY(state->hasSnapshot());
        QCOMPARE(state->stockDisplayName(), QStringLiteral("云岭酿造"));
        QCOMPARE(state->priceText(), QStringLiteral("1712.36"));
        QCOMPARE(state->changeRateText(), QStringLiteral("+1.44%"));
        // 3,265,400 shares are 32,654 hands of 100, shown as 3.27万手. The amount 5,578,900,000
        // divided by 100,000,000 gives 55.789, shown as 55.79亿.
        QCOMPARE(state->volumeText(), QStringLiteral("3.27万手"));
        QCOMPARE(state->amountText(), QStringLiteral("55.79亿"));
        QCOMPARE(state->direction(), 1);
        QCOMPARE(state->quoteTime(), QStringLiteral("09:31"));
        QCOMPARE(state->timeChartData().timePointCount(), 2);
        QCOMPARE(state->klinePoints().size(), 5);
        QCOMPARE(state->asks()->rowCount(), 1);
        QVERIFY(state->hasOrderBook());

        // A blank value shows "--".
        QTRY_COMPARE(state->statValues(), (QStringList{"2151.07亿", "+12.3%", "--"}));
        QCOMPARE(state->statLabels(), (QStringList{"最新市值", "今年以来", "同行α"}));
        // Rise and fall follow the tone words "up" and "down"; the entry without a tone is
        // neutral.
        QCOMPARE(state->statTones(), (QList<int>{MarketValueOverviewState::RiseStat, MarketValueOverviewState::FallStat,
                                                  MarketValueOverviewState::NeutralStat}));
        QCOMPARE(bodyJson(m_api.platform.requestsTo(kStatsPath).first()).value("stock_code", ""), "600519");
    }

    void oneFailureClearsAll()
    {
        replyMarket();
        auto state = makeState();
        state->setInputs({QStringLiteral("600519"), QStringLiteral("云岭酿造"), m_stocks, 1});
        m_frames.draw();
        QTRY_VERIFY(state->hasSnapshot());

        // Only the trend reply changes to a failure. Snapshot and K-line still answer well, yet
        // their results must not remain on the card.
        m_api.platform.setReply("POST", kOverviewTrendPath, fake::Reply::envelope(0, QStringLiteral("分时数据暂不可用")));
        // The code is unchanged; the delivery number going from 1 to 2 is what starts the second
        // market load.
        state->setInputs({QStringLiteral("600519"), QStringLiteral("云岭酿造"), m_stocks, 2}); // a new item
        m_frames.draw();
        QTRY_VERIFY(!state->loadingMarket());
        QVERIFY(!state->hasSnapshot());
        QCOMPARE(state->priceText(), QString());
        QCOMPARE(state->timeChartData().timePointCount(), 0);
        QVERIFY(state->klinePoints().isEmpty());
        QVERIFY(!state->loadingKline());
        QCOMPARE(state->asks()->rowCount(), 0);
        QCOMPARE(state->stockDisplayName(), QStringLiteral("云岭酿造")); // the card's own name
    }

    void blankCodeSendsNothing()
    {
        replyMarket();
        auto state = makeState();
        state->setInputs({QStringLiteral("  "), QStringLiteral("云岭酿造"), m_stocks, 1});
        m_frames.draw();
        // A period change takes its own path to a K-line request, so the blank code has to be
        // stopped there too, and the busy flag must not stick.
        state->selectKlinePeriod(MarketValueOverviewState::MonthKline);
        QTRY_VERIFY(!state->loadingKline());
        // Absence cannot be waited for, so this gives a stray request 50 ms to appear before the
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(requestsFor(QString()), 0);
        QVERIFY(!state->loadingMarket());
        // The three stat places are present even when no stats were loaded, each with the
        // placeholder.
        QCOMPARE(state->statValues(), (QStringList{"--", "--", "--"}));
    }

    // New item: market only; new code: both; the same inputs: nothing.
    void updateRules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("newRepository");
        QTest::addColumn<quint64>("delivery");
        QTest::addColumn<int>("marketLoads");
        QTest::addColumn<int>("statsLoads");
        QTest::newRow("same inputs") << "600519" << false << quint64(1) << 0 << 0;
        QTest::newRow("new item object") << "600519" << false << quint64(2) << 1 << 0;
        QTest::newRow("new repository") << "600519" << true << quint64(1) << 1 << 0;
        QTest::newRow("new code") << "000001" << false << quint64(1) << 1 << 1;
    }

    void updateRules()
    {
        QFETCH(QString, code);
        QFETCH(bool, newRepository);
        QFETCH(quint64, delivery);
        replyMarket();
        auto state = makeState();
        state->setInputs({QStringLiteral("600519"), QString(), m_stocks, 1});
        m_frames.draw();
        QTRY_VERIFY(state->hasSnapshot());
        // The first stats request must have arrived before the record is cleared; otherwise it
        // could land later and be counted against the row under test.
        QTRY_COMPARE(m_api.platform.requestsTo(kStatsPath).size(), 1);
        m_api.platform.clearRequests();

        const auto repository =
            newRepository ? std::make_shared<StockRepository>(std::make_shared<StockService>()) : m_stocks;
        state->setInputs({code, QString(), repository, delivery});
        // Repeats the call before the frame is drawn, so two identical updates must end in one
        // load at most.
        state->setInputs({code, QString(), repository, delivery}); // a rebuild with the same inputs
        m_frames.draw();
        QFETCH(int, marketLoads);
        QFETCH(int, statsLoads);
        // Waits until the expected requests have arrived. For a row that expects 0 this passes at
        // once, so the counts are compared again after loading ends to catch extra requests.
        QTRY_COMPARE(m_api.platform.requestsTo(kOverviewSnapshotPath).size(), marketLoads);
        QTRY_COMPARE(m_api.platform.requestsTo(kStatsPath).size(), statsLoads);
        QTRY_VERIFY(!state->loadingMarket());
        QCOMPARE(m_api.platform.requestsTo(kOverviewSnapshotPath).size(), marketLoads);
        QCOMPARE(m_api.platform.requestsTo(kOverviewKlinePath).size(), marketLoads);
        QCOMPARE(m_api.platform.requestsTo(kStatsPath).size(), statsLoads);
    }

    void periodChangeReloadsKlineOnly()
    {
        replyMarket();
        auto state = makeState();
        state->setInputs({QStringLiteral("600519"), QString(), m_stocks, 1});
        m_frames.draw();
        QTRY_VERIFY(!state->loadingMarket());
        m_api.platform.clearRequests();
        // No frame is drawn after this call: a period change sends its request without waiting for
        // one.
        state->selectKlinePeriod(MarketValueOverviewState::MonthKline);
        QVERIFY(state->loadingKline());
        QTRY_VERIFY(!state->loadingKline());
        // Two points show that the monthly reply replaced the five daily bars.
        QCOMPARE(state->klinePoints().size(), 2);
        QCOMPARE(m_api.platform.requests().size(), 1);
        QCOMPARE(bodyJson(m_api.platform.requestsTo(kOverviewKlinePath).first()).value("type", ""), "mk");
        state->selectKlinePeriod(MarketValueOverviewState::MonthKline); // the selected one: nothing
        QTest::qWait(20);
        QCOMPARE(m_api.platform.requests().size(), 1);
        QCOMPARE(state->klinePeriod(), MarketValueOverviewState::MonthKline);
    }

    // 日 → 月 → 日 before any reply: the 月 result that lands last is dropped.
    void staleKlinePeriodDropped()
    {
        testing::ScriptedRequests requests;
        // Stats get a script of their own so that they do not shift the indices of the market
        // requests below.
        testing::ScriptedRequests statsRequests;
        auto stocks = std::make_shared<StockRepository>(std::make_shared<StockService>(requests.function()));
        auto state = makeState(std::make_shared<FeedRepository>(std::make_shared<FeedService>(statsRequests.function())));
        state->setInputs({QStringLiteral("600519"), QString(), stocks, 1});
        m_frames.draw();
        QTRY_COMPARE(requests.count(), 3); // snapshot, trend, 日
        state->selectKlinePeriod(MarketValueOverviewState::MonthKline);
        state->selectKlinePeriod(MarketValueOverviewState::DayKline);
        // Indices are now 0 snapshot, 1 trend, 2 the first 日, 3 月 and 4 the second 日. Their K-line
        // replies hold 6, 9 and 4 bars, so the point count names the reply that was applied.
        QTRY_COMPARE(requests.count(), 5);
        QCOMPARE(toQString(requests.at(3).params.value("type", "")), QStringLiteral("mk"));

        requests.reply(4, klineReply(4)); // the second 日: same code and period, applies
        QTRY_COMPARE(state->klinePoints().size(), 4);
        QVERIFY(!state->loadingKline());
        // The K-line flag clears on its own while the market load is still waiting for its three
        // replies.
        QVERIFY(state->loadingMarket());
        requests.reply(0, kSnapshotReply);
        requests.reply(1, kTrendReply);
        // This request is older than the one already applied, but its code and period still match
        // the selection, so its 6 bars replace the 4.
        requests.reply(2, klineReply(6)); // the market load's 日
        QTRY_VERIFY(!state->loadingMarket());
        QCOMPARE(state->klinePoints().size(), 6);
        QVERIFY(!state->loadingKline());

        // Created after the valid replies were applied, so any signal it counts would come from
        // the stale 月 reply.
        QSignalSpy klineChanges(state.get(), &MarketValueOverviewState::klineChanged);
        requests.reply(3, klineReply(9)); // 月, last of all
        // Wait until the reply has been delivered; without this the unchanged point count would
        // prove nothing.
        QTRY_COMPARE(requests.delivered(), 5);
        QCOMPARE(state->klinePoints().size(), 6);
        QCOMPARE(klineChanges.count(), 0);
        QCOMPARE(state->klinePeriod(), MarketValueOverviewState::DayKline);
    }

    // A market load for an old code lands after the switch: dropped, and the
    // busy flags stay with the newer load.
    void oldCodeDropped()
    {
        testing::ScriptedRequests requests;
        testing::ScriptedRequests statsRequests;
        auto stocks = std::make_shared<StockRepository>(std::make_shared<StockService>(requests.function()));
        auto state = makeState(std::make_shared<FeedRepository>(std::make_shared<FeedService>(statsRequests.function())));
        state->setInputs({QStringLiteral("600519"), QString(), stocks, 1});
        m_frames.draw();
        // The code alone changes, with the delivery still 1. The first load is already in flight,
        // so indices 0 to 2 belong to 600519 and 3 to 5 to 000001.
        state->setInputs({QStringLiteral("000001"), QString(), stocks, 1});
        m_frames.draw();
        QTRY_COMPARE(requests.count(), 6);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(toQString(requests.at(i).params.value("code", "")), QStringLiteral("600519"));

        requests.reply(0, kSnapshotReply);
        requests.reply(1, kTrendReply);
        requests.reply(2, klineReply(3));
        QTRY_COMPARE(requests.delivered(), 3);
        // A complete and successful set of replies for the old code must neither show a snapshot
        // nor end the wait for the new one.
        QVERIFY(!state->hasSnapshot());
        QVERIFY(state->loadingMarket());
        QVERIFY(state->loadingKline());

        // A copy with another name, and 7 bars instead of 3, so that the final checks can tell the
        // two loads apart.
        Json other = kSnapshotReply;
        other["data"]["prod_name"] = "平安银行";
        requests.reply(3, other);
        requests.reply(4, kTrendReply);
        requests.reply(5, klineReply(7));
        QTRY_VERIFY(!state->loadingMarket());
        QCOMPARE(state->stockDisplayName(), QStringLiteral("平安银行"));
        QCOMPARE(state->klinePoints().size(), 7);
    }

    void statsForAnOldCodeDropped()
    {
        testing::ScriptedRequests requests;
        auto feed = std::make_shared<FeedRepository>(std::make_shared<FeedService>(requests.function()));
        auto state = makeState(feed);
        // There is no stock repository here, so the two stats requests are all that is sent, one
        // for each code.
        state->setInputs({QStringLiteral("A"), QString(), {}, 1});
        m_frames.draw();
        state->setInputs({QStringLiteral("B"), QString(), {}, 1});
        m_frames.draw();
        QTRY_COMPARE(requests.count(), 2);
        // The newer request is answered first and the older one last, the order in which a plain
        // "last reply wins" would show A.
        requests.reply(1, Json::parse(R"({"state":1,"data":[{"key":"peer_alpha","label":"α","value":"B"}]})"));
        QTRY_COMPARE(state->statValues().last(), QStringLiteral("B"));
        requests.reply(0, Json::parse(R"({"state":1,"data":[{"key":"peer_alpha","label":"α","value":"A"}]})"));
        QTRY_COMPARE(requests.delivered(), 2);
        QCOMPARE(state->statValues().last(), QStringLiteral("B"));
    }

    void disposedBeforeTheFirstFrameLoadsNothing()
    {
        replyMarket();
        auto state = makeState();
        // No other test uses this code, so a late request from an earlier one cannot be mistaken
        // for this state's.
        state->setInputs({QStringLiteral("600999"), QString(), m_stocks, 1});
        state->dispose();
        // The callback queued by setInputs() may still run after dispose(), while the object is
        // alive, and must then send nothing.
        m_frames.draw();
        QTest::qWait(50);
        QCOMPARE(requestsFor(QStringLiteral("600999")), 0);
    }

    // The server's tone words, read once; any other word, and the empty one, is neutral.
    void statTones_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<MarketValueOverviewState::StatTone>("tone");
        using S = MarketValueOverviewState;
        QTest::newRow("positive") << "positive" << S::RiseStat;
        QTest::newRow("Rise") << "Rise" << S::RiseStat;
        QTest::newRow("UP") << "UP" << S::RiseStat;
        QTest::newRow("negative") << "negative" << S::FallStat;
        QTest::newRow("fall") << "fall" << S::FallStat;
        QTest::newRow("Down") << "Down" << S::FallStat;
        QTest::newRow("empty") << "" << S::NeutralStat;
        QTest::newRow("flat") << "flat" << S::NeutralStat;
        QTest::newRow("padded up") << " up" << S::NeutralStat;
        QTest::newRow("upward") << "upward" << S::NeutralStat;
    }
    void statTones()
    {
        QFETCH(QString, word);
        QFETCH(MarketValueOverviewState::StatTone, tone);
        QCOMPARE(MarketValueOverviewState::statToneOf(word), tone);
    }

    // The key is the value sent as "type" in the K-line request, as seen in the loading tests; the
    // label is the text shown for the period.
    void klinePeriods_data()
    {
        QTest::addColumn<MarketValueOverviewState::KlinePeriod>("period");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("day") << MarketValueOverviewState::DayKline << "dk" << "日";
        QTest::newRow("month") << MarketValueOverviewState::MonthKline << "mk" << "月";
        QTest::newRow("year") << MarketValueOverviewState::YearKline << "yk" << "年";
    }
    void klinePeriods()
    {
        QFETCH(MarketValueOverviewState::KlinePeriod, period);
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(MarketValueOverviewState::klinePeriodKey(period), key);
        QCOMPARE(MarketValueOverviewState::klinePeriodLabel(period), label);
    }

    // Shared rules across the rows: input is trimmed, thousands commas are dropped, and text that
    // is not a number comes back trimmed but otherwise unchanged.
    void numberTexts_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("price decimals") << "price" << "12.3" << "12.30";
        QTest::newRow("price comma") << "price" << " 1,712.3 " << "1712.30";
        QTest::newRow("price not a number") << "price" << " 停牌 " << "停牌";
        QTest::newRow("price empty") << "price" << "  " << "";
        // A percent sign in the input is optional and is not doubled. Positive rates gain a plus,
        // while zero keeps no sign.
        QTest::newRow("rate positive") << "rate" << "1.5%" << "+1.50%";
        QTest::newRow("rate negative") << "rate" << "-0.3" << "-0.30%";
        QTest::newRow("rate zero") << "rate" << "0.00" << "0.00%";
        QTest::newRow("rate spaced percent") << "rate" << " -1.2 % " << "-1.20%";
        QTest::newRow("rate not a number") << "rate" << "--" << "--";
        // Volume is divided by 100 first and shortened afterwards: 2,000,000 becomes 20,000 hands
        // and then 2万手, while 123 stays a fraction, 1.23手.
        QTest::newRow("volume hands") << "volume" << "56700" << "567手";
        QTest::newRow("volume 万") << "volume" << "2,000,000" << "2万手";
        QTest::newRow("volume small") << "volume" << "123" << "1.23手";
        // The units start at 10,000 and 100,000,000, so 9999 stays plain. For the large row,
        // 123456789012 / 100,000,000 is 1234.56789, rounded to 1234.57亿. Negative amounts pick the
        // unit by size, so -25000 is -2.5万.
        QTest::newRow("amount 万") << "amount" << "15000" << "1.5万";
        QTest::newRow("amount 亿") << "amount" << "100000000" << "1亿";
        QTest::newRow("amount below 万") << "amount" << "9999" << "9999";
        QTest::newRow("amount large") << "amount" << "123456789012" << "1234.57亿";
        QTest::newRow("amount negative") << "amount" << "-25000" << "-2.5万";
        QTest::newRow("amount not a number") << "amount" << "abc" << "abc";
    }

    // Picks the formatter by the row's rule. The last branch takes every other word as an amount,
    // so a new rule needs its own branch before it.
    void numberTexts()
    {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QString text;
        if (rule == u"price")
            text = MarketValueNumberTexts::price(input);
        else if (rule == u"rate")
            text = MarketValueNumberTexts::signedRate(input);
        else if (rule == u"volume")
            text = MarketValueNumberTexts::volume(input);
        else
            text = MarketValueNumberTexts::amount(input);
        QTEST(text, "expected");
    }

    // Trailing zeros and a bare decimal point are removed. -0.001 rounds to zero and must lose its
    // minus sign too, giving "0" and not "-0".
    void trimDecimal()
    {
        QCOMPARE(MarketValueNumberTexts::trimDecimal(1.5), QStringLiteral("1.5"));
        QCOMPARE(MarketValueNumberTexts::trimDecimal(2.0), QStringLiteral("2"));
        QCOMPARE(MarketValueNumberTexts::trimDecimal(0.0), QStringLiteral("0"));
        QCOMPARE(MarketValueNumberTexts::trimDecimal(-0.001), QStringLiteral("0"));
    }
};

TVR_TEST_GUILESS_MAIN(TstMarketValueOverviewState)
#include "tst_market_value_overview_state.moc"
