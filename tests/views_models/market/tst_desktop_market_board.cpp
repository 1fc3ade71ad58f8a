/*
 * Runs the board's view model with a real repository and service against a fake platform that
 * answers over loopback and records each request. A test sets the reply for the quotes path, acts
 * on the board, lets waitIdle run the event loop until no request is open, then reads the board's
 * state and the number of requests. The platform is shared by all tests and cleared before each
 * one, while the board is made anew. Ticks are called directly and time comes from m_now, except
 * in the last test, which lets the real timers run.
 */
#include "data/repositories/feed_repository.h"
#include "support/loopback_api.h"
#include "support/test_main.h"
#include "views_models/market/desktop_market_board_view_model.h"

#include <QtTest>

#include <memory>

using namespace tvr;
using namespace std::chrono_literals;

// The market board against the fake platform: company following, rotation,
// refresh failures, stale replies and the polls that stop while hidden.

namespace {

const QString kPath = FeedService::kMarketQuotesPath;

// Builds only the data part; the envelope is put around it by the caller. Each name ends in its
// index, which shows the quote on display, and the prefix tells apart the replies for two
// companies.
QByteArray quotesData(int indices, int industries = 2, const QString &prefix = QStringLiteral("指数"))
{
    Json data{{"indices", Json::array()}, {"industries", Json::array()}, {"comparables", Json::array()}};
    // Prices are text with a comma, so they pass through the lenient number reading too. The rates
    // run -0.42, 0.58, 1.58, one fall followed by rises.
    for (int i = 0; i < indices; ++i)
        data["indices"].push_back(Json{{"name", toStdString(prefix + QString::number(i))},
                                       {"code", std::to_string(i)},
                                       {"price", "3,368.07"},
                                       {"change_rate", -0.42 + i}});
    for (int i = 0; i < industries; ++i)
        data["industries"].push_back(Json{{"name", "行业" + std::to_string(i)}, {"price", 12.5}, {"change_rate", 0}});
    return QByteArray::fromStdString(data.dump());
}

} // namespace

class TstDesktopMarketBoard : public QObject
{
    Q_OBJECT

private:
    // Declared before m_board, so it is destroyed after it and the board never outlives the
    // platform it talks to.
    test::LoopbackApi m_api;
    std::unique_ptr<DesktopMarketBoardViewModel> m_board;
    // Read by the clock function that makeBoard installs; the board's time stands still until a
    // test adds to this.
    qint64 m_now = 0;

    int requestCount() const { return int(m_api.platform.requestsTo(kPath).size()); }

    // A board following `code`, its first load done.
    void makeBoard(const QString &code, int indices)
    {
        // The reply, the repository and the clock all have to be in place before setStockCode,
        // because that call starts the first load. With an empty code nothing is sent and waitIdle
        // passes at once.
        m_api.platform.setReply("POST", kPath, fake::Reply::envelope(1, "ok", quotesData(indices)));
        m_board = std::make_unique<DesktopMarketBoardViewModel>();
        m_board->setRepository(std::make_shared<FeedRepository>(std::make_shared<FeedService>()));
        m_board->setClock([this] { return m_now; });
        m_board->setStockCode(code);
        waitIdle();
    }

    // Relies on a load being counted before the call that starts it returns; otherwise this would
    // pass too early. On a time-out the macro returns only from this function: the failure is
    // recorded, but the calling test runs on.
    void waitIdle() { QTRY_COMPARE(m_board->requestsInFlight(), 0); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    // Runs before every data row, not just every test, so the request counts start from 0 each
    // time.
    void init()
    {
        m_api.clear();
        m_now = 0;
    }

    void cleanup() { m_board.reset(); }

    void followsCompany()
    {
        makeBoard(QStringLiteral(" 600519 "), 3);
        QCOMPARE(m_board->stockCode(), QStringLiteral("600519"));
        QCOMPARE(requestCount(), 1);
        const Json sent = test::bodyJson(m_api.platform.requestsTo(kPath).first());
        QCOMPARE(sent.value("stock_code", std::string()), std::string("600519"));
        QCOMPARE(m_board->statusText(), QStringLiteral("实时"));
        QCOMPARE(m_board->message(), QString());
        QCOMPARE(m_board->rows()->count(), 3);
        QCOMPARE(m_board->rows()->at(0).priceText, QStringLiteral("3,368.07"));

        // The same code with blanks changes nothing; the tab choice stays.
        m_board->selectGroup(int(FeedMarketQuoteGroup::industries));
        QCOMPARE(m_board->rows()->count(), 2);
        m_board->setStockCode(QStringLiteral("600519  "));
        QCOMPARE(requestCount(), 1);
        QCOMPARE(m_board->selectedGroup(), int(FeedMarketQuoteGroup::industries));

        // Another company starts over at the indices tab, loading.
        m_board->setStockCode(QStringLiteral("000858"));
        QCOMPARE(m_board->selectedGroup(), int(FeedMarketQuoteGroup::indices));
        // No event loop has run since the code changed, so the reply cannot have come in yet and
        // the loading state is certain to be seen.
        QVERIFY(m_board->isLoading());
        QCOMPARE(m_board->message(), DesktopMarketBoardViewModel::kLoading);
        waitIdle();
        // One load per company. A request wrongly sent for the padded code above would have
        // arrived by now and made this 3.
        QCOMPARE(requestCount(), 2);
    }

    void rotation_data()
    {
        QTest::addColumn<int>("indices");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QList<int>>("shown");
        // The list holds the index after each tick: from 0 it goes to 1 and 2, wraps to 0 and
        // starts again.
        QTest::newRow("three, collapsed") << 3 << false << true << QList<int>{1, 2, 0, 1};
        QTest::newRow("one stays") << 1 << false << true << QList<int>{0, 0};
        QTest::newRow("expanded stays") << 3 << true << true << QList<int>{0, 0};
        QTest::newRow("hidden stays") << 3 << false << false << QList<int>{0, 0};
    }
    void rotation()
    {
        QFETCH(int, indices);
        QFETCH(bool, expanded);
        QFETCH(bool, active);
        QFETCH(QList<int>, shown);
        makeBoard(QStringLiteral("600519"), indices);
        m_board->setExpanded(expanded);
        m_board->setActive(active);
        // The "行业" tab does not stop the collapsed board rotating the indices.
        m_board->selectGroup(int(FeedMarketQuoteGroup::industries));
        QList<int> seen;
        QStringList names;
        for (int i = 0; i < shown.size(); ++i) {
            // The loop never enters the event loop, so the board's own timer cannot slip in
            // further ticks.
            m_board->rotationTick();
            seen << m_board->rotationIndex();
            names << m_board->collapsedQuote().name;
        }
        QCOMPARE(seen, shown);
        // For the first row this is "指数1", a name from the indices even though the other tab is
        // selected.
        QCOMPARE(names.first(), QStringLiteral("指数%1").arg(shown.first()));
    }

    void fewerQuotesResetRotation()
    {
        makeBoard(QStringLiteral("600519"), 3);
        m_board->setActive(true);
        m_board->rotationTick();
        m_board->rotationTick();
        QCOMPARE(m_board->rotationIndex(), 2);
        // Index 2 is no longer valid with two quotes. The board has to go back to 0, not just down
        // to the last quote at 1.
        m_api.platform.setReply("POST", kPath, fake::Reply::envelope(1, "ok", quotesData(2)));
        m_board->refreshTick();
        waitIdle();
        QCOMPARE(m_board->rotationIndex(), 0);
        QCOMPARE(m_board->collapsedQuote().name, QStringLiteral("指数0"));
    }

    void lateReplyForOldCompanyDropped()
    {
        makeBoard(QStringLiteral("600519"), 3);
        fake::Reply slow = fake::Reply::envelope(1, "ok", quotesData(3, 2, QStringLiteral("旧")));
        slow.delayMs = 200;
        // These replies are chosen by the stock_code in the request body, so each company gets its
        // own answer whatever the order of arrival.
        m_api.platform.setReply("POST", kPath, {{"stock_code", "600519"}}, slow);
        m_api.platform.setReply("POST", kPath, {{"stock_code", "000858"}},
                                  fake::Reply::envelope(1, "ok", quotesData(1, 0, QStringLiteral("新"))));
        m_board->refreshTick(); // for 600519, slow
        m_board->setStockCode(QStringLiteral("000858"));
        // The old company's quotes must be gone at once, before any reply for the new one.
        QCOMPARE(m_board->collapsedMessage(), DesktopMarketBoardViewModel::kLoading);
        // The dropped request still counts as in flight. If it did not, the checks below would run
        // before the 200 ms reply arrived and could not show that it is ignored.
        waitIdle(); // both replies are in
        // First load, slow refresh and the load for the new company.
        QCOMPARE(requestCount(), 3);
        QCOMPARE(m_board->collapsedQuote().name, QStringLiteral("新0"));
        QCOMPARE(m_board->rows()->count(), 1);
    }

    void failedRefreshKeepsRows()
    {
        makeBoard(QStringLiteral("600519"), 3);
        m_api.platform.setReply("POST", kPath, fake::Reply::envelope(0, "行情服务维护中"));
        m_board->refreshTick();
        waitIdle();
        QCOMPARE(m_board->rows()->count(), 3);
        // With rows still on display the failure shows only in the status, without a message or a
        // retry button in their place.
        QCOMPARE(m_board->message(), QString());
        QCOMPARE(m_board->status(), 3);
        QCOMPARE(m_board->statusText(), QStringLiteral("暂不可用"));
        QCOMPARE(m_board->messageActionLabel(), QString());
        m_api.platform.setReply("POST", kPath, fake::Reply::envelope(1, "ok", quotesData(3)));
        m_board->refreshTick();
        waitIdle();
        QCOMPARE(m_board->statusText(), QStringLiteral("实时"));
    }

    void failedFirstLoad_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server msg") << QByteArray(R"({"state":0,"msg":"行情服务维护中"})") << "行情服务维护中";
        QTest::newRow("blank msg") << QByteArray(R"({"state":"0","msg":" "})") << "行情加载失败";
        // The envelope reports success here, yet data without the quote lists counts as malformed
        // and not as an empty board.
        QTest::newRow("empty payload") << QByteArray(R"({"state":1,"data":{}})") << "行情数据格式异常";
    }
    void failedFirstLoad()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // makeBoard is no use here, since it sets a good reply and finishes a load before the test
        // could make the first one fail.
        m_board = std::make_unique<DesktopMarketBoardViewModel>();
        m_board->setRepository(std::make_shared<FeedRepository>(std::make_shared<FeedService>()));
        m_api.platform.setReply("POST", kPath, fake::Reply::json(body));
        m_board->setStockCode(QStringLiteral("600519"));
        waitIdle();
        QCOMPARE(m_board->message(), message);
        QCOMPARE(m_board->messageActionLabel(), QStringLiteral("重试"));
        QCOMPARE(m_board->statusText(), QStringLiteral("暂不可用"));

        m_api.platform.setReply("POST", kPath, fake::Reply::envelope(1, "ok", quotesData(3)));
        m_board->retry();
        // Retry has to clear the old error and show loading straight away, before the reply is in.
        QVERIFY(m_board->isLoading());
        QCOMPARE(m_board->errorMessage(), QString());
        waitIdle();
        QCOMPARE(m_board->rows()->count(), 3);
    }

    void noCompanyNoRequests()
    {
        // Activation, the refresh tick and retry are the ways to start a load without a new code;
        // with no company none of them may send anything.
        makeBoard(QString(), 3);
        m_board->setActive(true);
        m_board->refreshTick();
        m_board->retry();
        QCOMPARE(requestCount(), 0);
        QCOMPARE(m_board->status(), 0);
        QCOMPARE(m_board->statusText(), QString()); // a grey dot, no "实时"
        QCOMPARE(m_board->message(), DesktopMarketBoardViewModel::kNoCompany);
        QCOMPARE(m_board->messageActionLabel(), QStringLiteral("选择公司"));
    }

    // A refresh that fell due while the board was hidden runs on return, once.
    void dueRefreshRunsOnReturn_data()
    {
        QTest::addColumn<qint64>("hiddenFor");
        QTest::addColumn<int>("requestsOnReturn");
        // The rows place the refresh interval above 10,000 and at or below 31,000 units of the
        // clock.
        QTest::newRow("due") << qint64(31'000) << 1;
        QTest::newRow("long overdue, still once") << qint64(600'000) << 1;
        QTest::newRow("not yet due") << qint64(10'000) << 0;
    }
    void dueRefreshRunsOnReturn()
    {
        QFETCH(qint64, hiddenFor);
        QFETCH(int, requestsOnReturn);
        makeBoard(QStringLiteral("600519"), 3);
        m_board->setActive(true);
        m_board->setActive(false);
        m_now += hiddenFor;
        m_board->setActive(true);
        waitIdle();
        // The 1 is the first load from makeBoard. Refreshes missed while hidden do not pile up, so
        // even the longest absence adds one request.
        QCOMPARE(requestCount(), 1 + requestsOnReturn);
    }

    void pollsStopWhileHidden()
    {
        makeBoard(QStringLiteral("600519"), 3);
        // Takes the standing clock out of use, since m_now would stay at 0 and this test needs
        // time to pass.
        m_board->setClock({});
        m_board->setIntervals(20ms, 10ms);
        m_board->setActive(true);
        // The first load and at least two polls, which proves the timer was running before the
        // board is hidden.
        QTRY_VERIFY(requestCount() >= 3);
        m_board->setActive(false);
        // A request already under way may still finish, so the count is taken only after it has.
        waitIdle();
        const int hiddenFrom = requestCount();
        const int rotation = m_board->rotationIndex();
        // Several times as long as either interval, so a refresh timer left running would raise
        // the count.
        QTest::qWait(150);
        QCOMPARE(requestCount(), hiddenFrom);
        QCOMPARE(m_board->rotationIndex(), rotation);
    }
};

TVR_TEST_GUILESS_MAIN(TstDesktopMarketBoard)
#include "tst_desktop_market_board.moc"
