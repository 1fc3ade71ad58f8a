/*
 * Tests how StockContext follows the company bound in the user's profile: reading it, loading and
 * polling its quote, switching it and forgetting it. Each test sets a profile, builds a context
 * over scripted requests and answers them by index in the order they were sent, which lets replies
 * arrive late or out of order. Time comes from m_now and ticks are mostly fired by hand, so
 * results don't depend on the real clock. Many checks count requests, because sending nothing is
 * often the behaviour wanted.
 */
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "state/stock_context.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QtTest>

using namespace tvr;

namespace {

const QString kQuotePath = QStringLiteral("/market/get_trend_and_quotes");
const QString kContextBindPath = QStringLiteral("/set_api/set_bind_company");

// The smallest successful quote. Tests vary the price to tell which of several replies reached the
// context.
Json quoteReply(const char *price)
{
    return Json{{"state", 1}, {"data", {{"price", price}, {"change_pct", "1%"}}}};
}

const Json kContextOk{{"state", 1}, {"msg", "ok"}};

// A moment given as Beijing wall-clock time, handed to the context in UTC.
QDateTime beijing(int hour, int minute)
{
    // Uses a fixed offset of eight hours, so beijing(9, 30) is 1:30 UTC and the context has to
    // convert it back itself.
    return QDateTime(QDate(2024, 3, 4), QTime(hour, minute), QTimeZone(8 * 3600)).toUTC();
}

} // namespace

class TstStockContext : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Created for each test and deleted in cleanup(). Contexts are locals of the test functions,
    // so they are gone before it.
    testing::ScriptedRequests *m_requests = nullptr;
    // The context's clock reads this each time it is asked, so a test moves time by assigning to
    // it, without building a new context.
    QDateTime m_now;

    // Changes the session in memory only; nothing is written to the preferences. Call it before
    // makeContext(), which reads the company at construction.
    void setProfile(const Json &profile) { AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), profile); }

    // With the default interval of an hour the timer won't fire during a test, so ticks come only
    // from tick().
    std::unique_ptr<StockContext> makeContext(std::chrono::milliseconds poll = std::chrono::hours(1))
    {
        auto repository = std::make_shared<StockRepository>(std::make_shared<StockService>(m_requests->function()));
        return std::make_unique<StockContext>(repository, StockContext::Options{poll, [this] { return m_now; }});
    }

    // Fires the poll timer's signal at once instead of waiting for it. It insists on a running
    // timer, so it can't be used after clearLocal(), which stops the poll.
    static void tick(StockContext &context)
    {
        auto *timer = context.findChild<QTimer *>();
        QVERIFY(timer && timer->isActive());
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    }

private slots:
    void init()
    {
        m_sandbox.reset();
        m_requests = new testing::ScriptedRequests;
        // 23:00 is outside trading hours, so a tick sends nothing unless the test moves the clock
        // first.
        m_now = beijing(23, 0);
    }

    void cleanup()
    {
        delete m_requests;
        m_requests = nullptr;
    }

    void readsTheBoundCompanyFromTheProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // The blank stock_code and the null stock_name are both passed over, and the company_*
        // fields supply the values.
        QTest::newRow("first non-blank wins")
            << R"({"stock_code":"  ","company_stock_code":"600519","stock_name":null,"company_name":"云岭酿造"})" << "600519"
            << "云岭酿造";
        QTest::newRow("numbers read as text") << R"({"code":600001,"name":"甲"})" << "600001" << "甲";
        QTest::newRow("none") << R"({"uid":"1"})" << "" << "";
    }
    void readsTheBoundCompanyFromTheProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QString, code);
        setProfile(Json::parse(profile.toStdString()));
        auto context = makeContext();
        QTEST(context->stockCode(), "code");
        QTEST(context->stockName(), "name");
        // A restored company loads its quote once at once, even at night; none sends nothing.
        QCOMPARE(m_requests->countTo(kQuotePath), code.isEmpty() ? 0 : 1);
        // With no code there was no request, and last() would have nothing to return.
        if (!code.isEmpty())
            QCOMPARE(m_requests->last().params.value("stock_code", ""), code.toStdString());
    }

    void pollsOnlyInTradingHoursBeijingTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("sends");
        // Both ends of each session count, to the minute: 9:30 to 11:30 and 13:00 to 15:00 send,
        // while 9:29, 11:31, 12:59 and 15:01 don't.
        QTest::newRow("9:29") << beijing(9, 29) << false;
        QTest::newRow("9:30") << beijing(9, 30) << true;
        QTest::newRow("11:30") << beijing(11, 30) << true;
        QTest::newRow("11:31") << beijing(11, 31) << false;
        QTest::newRow("12:59") << beijing(12, 59) << false;
        QTest::newRow("13:00") << beijing(13, 0) << true;
        QTest::newRow("15:00") << beijing(15, 0) << true;
        QTest::newRow("15:01") << beijing(15, 1) << false;
        // The device's zone does not matter: 10:00 in New York is 23:00 in Beijing.
        QTest::newRow("device zone ignored")
            << QDateTime(QDate(2024, 3, 4), QTime(10, 0), QTimeZone("America/New_York")) << false;
        // 2:00 UTC is 10:00 in Beijing. Only the time of day decides, so a weekend day polls like
        // any other.
        QTest::newRow("Saturday counts") << QDateTime(QDate(2024, 3, 9), QTime(2, 0), QTimeZone::utc()) << true;
    }
    void pollsOnlyInTradingHoursBeijingTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, sends);
        setProfile(Json{{"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        auto context = makeContext();
        QCOMPARE(m_requests->count(), 1);
        // The first load has to be answered before the tick. While it is out a tick is skipped,
        // and the rows that expect a second request would fail.
        m_requests->reply(0, quoteReply("10"));
        QTRY_VERIFY(!context->isLoadingQuote());
        m_now = now;
        tick(*context);
        QCOMPARE(m_requests->count(), sends ? 2 : 1);
    }

    void pollIntervalIsInjectable()
    {
        setProfile(Json{{"stock_code", "600519"}});
        m_now = beijing(10, 0);
        auto context = makeContext(std::chrono::milliseconds(5));
        QCOMPARE(context->findChild<QTimer *>()->interval(), 5);
        m_requests->reply(0, quoteReply("10"));
        // Here the real timer runs. The second request can come only after the first is answered,
        // as ticks are skipped until then.
        QTRY_COMPARE(m_requests->count(), 2);

        // Built without options, so it shows the default interval of 10 seconds.
        auto defaults = std::make_unique<StockContext>(std::make_shared<StockRepository>(
            std::make_shared<StockService>(m_requests->function())));
        QCOMPARE(defaults->findChild<QTimer *>()->interval(), 10000);
    }

    void aTickIsSkippedWhileALoadIsInFlight()
    {
        setProfile(Json{{"stock_code", "600519"}});
        m_now = beijing(10, 0);
        auto context = makeContext();
        QCOMPARE(m_requests->count(), 1); // the first load is still running
        // Falls in trading hours, so the load still running is the only reason for sending
        // nothing. Otherwise a slow server would collect one more request with each tick.
        tick(*context);
        QCOMPARE(m_requests->count(), 1);
        m_requests->reply(0, quoteReply("10"));
        QTRY_VERIFY(context->hasQuote());
        tick(*context);
        QCOMPARE(m_requests->count(), 2);
    }

    void aQuoteForAnOlderCompanyIsDropped()
    {
        setProfile(Json{{"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        auto context = makeContext();
        // stockFailureOf() turns the outcome into an optional message: nullopt after a successful
        // switch, the text for the user otherwise. Requests so far are 0, the quote for 600519,
        // and 1, the binding.
        auto switching = testing::stockFailureOf(context->switchStock(StockSearchItem{"000001", "甲公司(A)"}));
        m_requests->reply(1, kContextOk);
        QTRY_COMPARE(m_requests->count(), 3); // the new company's quote
        QCOMPARE(QCoro::waitFor(std::move(switching)), std::nullopt);

        // Waiting for this counter to rise proves that the late reply was delivered. Without it,
        // the check for no quote could pass merely because nothing had arrived yet.
        const int delivered = m_requests->delivered();
        m_requests->reply(0, quoteReply("99")); // late answer for 600519
        QTRY_COMPARE(m_requests->delivered(), delivered + 1);
        QVERIFY(!context->hasQuote());
        // The stale reply must not lower the loading flag either, since it now belongs to the load
        // for 000001.
        QVERIFY(context->isLoadingQuote());
        m_requests->reply(2, quoteReply("11"));
        QTRY_VERIFY(context->hasQuote());
        QCOMPARE(context->quote()->price, QStringLiteral("11"));
        QVERIFY(!context->isLoadingQuote());

        // Cleared at logout: a quote arriving afterwards is dropped as well.
        m_now = beijing(10, 0);
        tick(*context);
        QCOMPARE(m_requests->count(), 4);
        context->clearLocal();
        m_requests->reply(3, quoteReply("12"));
        // Three replies since the count was taken: the late one, the quote of 11 and the one sent
        // after clearLocal().
        QTRY_COMPARE(m_requests->delivered(), delivered + 3);
        QVERIFY(!context->hasQuote());
        QVERIFY(context->stockCode().isEmpty());
    }

    void aFailedQuoteClearsTheQuoteSilently()
    {
        setProfile(Json{{"stock_code", "600519"}});
        auto context = makeContext();
        m_requests->reply(0, quoteReply("10"));
        QTRY_VERIFY(context->hasQuote());
        m_now = beijing(10, 0);
        tick(*context);
        // One failed poll is enough to drop the price of 10, so an outdated quote is not shown as
        // current.
        m_requests->reply(1, Json{{"state", 0}, {"msg", "行情服务不可用"}});
        QTRY_VERIFY(!context->hasQuote());
        QVERIFY(!context->isLoadingQuote());
    }

    void switchingWritesTheProfile()
    {
        setProfile(Json{{"uid", "7"}, {"user_type", 1}, {"stock_code", "600519"}, {"company_name", "云岭酿造股份"}});
        auto context = makeContext();
        QSignalSpy changed(context.get(), &StockContext::changed);
        // The code has a leading blank and the name a suffix in full-width brackets. The blank is
        // kept all the way into the profile, while the suffix is cut before the binding is sent.
        auto switching = testing::stockFailureOf(context->switchStock(StockSearchItem{" 000001", "甲公司（集团）"}));
        // True as soon as the call returns: the switch runs up to its first wait, so the binding
        // request is already recorded as well.
        QVERIFY(context->isSwitching());
        QCOMPARE(m_requests->last().path, kContextBindPath);
        QCOMPARE(m_requests->last().params.value("stock_name", ""), "甲公司");
        m_requests->replyLast(kContextOk);
        QCOMPARE(QCoro::waitFor(std::move(switching)), std::nullopt);

        QVERIFY(!context->isSwitching());
        QCOMPARE(context->stockCode(), QStringLiteral(" 000001"));
        QCOMPARE(context->stockName(), QStringLiteral("甲公司"));
        const Json &profile = AuthManager::userProfile();
        // All spellings of the code and name are rewritten. An alias still holding the old company
        // could be picked up on a later read.
        for (const char *key : {"stock_code", "stockCode", "company_stock_code", "companyStockCode"})
            QCOMPARE(profile.value(key, ""), " 000001");
        for (const char *key : {"stock_name", "stockName", "company_name", "companyName"})
            QCOMPARE(profile.value(key, ""), "甲公司");
        // Fields that have nothing to do with the company survive the rewrite.
        QCOMPARE(profile.value("uid", ""), "7");
        // Stored, not only in memory.
        QVERIFY(Preferences::instance().string(AuthManager::kUserProfileKey)->contains(QStringLiteral("companyStockCode")));
        QCOMPARE(m_requests->last().path, kQuotePath);
        QVERIFY(changed.size() >= 2);
    }

    void listedCompanyUsersCannotSwitch_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("number 2") << R"({"user_type":2})" << false;
        // Text is trimmed before it is compared, so " 2 " counts as type 2, and the camel-case key
        // is read too.
        QTest::newRow("text 2") << R"({"userType":" 2 "})" << false;
        // "2.0" does not read as an integer, so it is not type 2 and the switch is allowed.
        QTest::newRow("2.0 is not an integer") << R"({"user_type":"2.0"})" << true;
        QTest::newRow("type 1") << R"({"user_type":1})" << true;
    }
    void listedCompanyUsersCannotSwitch()
    {
        QFETCH(QString, profile);
        QFETCH(bool, allowed);
        setProfile(Json::parse(profile.toStdString()));
        auto context = makeContext();
        QCOMPARE(context->canSwitchCompany(), allowed);
        auto switching = testing::stockFailureOf(context->switchStock(StockSearchItem{"000001", "甲"}));
        if (allowed) {
            QCOMPARE(m_requests->countTo(kContextBindPath), 1);
            m_requests->replyLast(kContextOk);
            QCOMPARE(QCoro::waitFor(std::move(switching)), std::nullopt);
        } else {
            QCOMPARE(QCoro::waitFor(std::move(switching)), QStringLiteral("上市公司用户不能切换公司"));
            // These profiles bind no company, so no quote was loaded either. Zero requests means
            // the refusal was decided locally, before anything was sent.
            QCOMPARE(m_requests->count(), 0);
            QVERIFY(!context->isSwitching());
        }
    }

    void aSecondSwitchReportsBusy()
    {
        setProfile(Json{{"stock_code", "600519"}});
        auto context = makeContext();
        // Not awaited, so it stays suspended on its binding request while the second switch is
        // tried.
        auto first = context->switchStock(StockSearchItem{"000001", "甲"});
        const auto second = QCoro::waitFor(context->switchStock(StockSearchItem{"000002", "乙"}));
        QCOMPARE(second, StockContext::SwitchResult::Busy);
        QCOMPARE(m_requests->countTo(kContextBindPath), 1);
        // Index 0 is the quote load for 600519, which is left unanswered; the binding is 1.
        m_requests->reply(1, kContextOk);
        QCOMPARE(QCoro::waitFor(std::move(first)), StockContext::SwitchResult::Switched);
        QCOMPARE(context->stockCode(), QStringLiteral("000001"));
    }

    void aBindingThatOutlivesItsSessionChangesNothing()
    {
        setProfile(Json{{"uid", "7"}, {"stock_code", "600519"}});
        auto context = makeContext();
        auto switching = context->switchStock(StockSearchItem{"000001", "甲"});
        QCOMPARE(m_requests->last().path, kContextBindPath);
        // Another user logs in while the old binding is out.
        AuthManager::setAuth(QStringLiteral("tk2"), QStringLiteral("sec2"), Json{{"uid", "8"}, {"stock_code", "300001"}});
        m_requests->replyLast(kContextOk);
        // Busy also stands for a switch that was overtaken by another session, so a caller gets
        // neither a success nor an error text to show.
        QCOMPARE(QCoro::waitFor(std::move(switching)), StockContext::SwitchResult::Busy);
        QVERIFY(!context->isSwitching());
        QCOMPARE(AuthManager::userProfile().value("stock_code", ""), "300001");
        QCOMPARE(AuthManager::userProfile().value("uid", ""), "8");
        // setAuth() stores nothing, so a profile found here could only have been written by the
        // outdated switch.
        QVERIFY(!Preferences::instance().string(AuthManager::kUserProfileKey).has_value());
    }

    void aRefusedBindingChangesNothing()
    {
        setProfile(Json{{"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        auto context = makeContext();
        m_requests->reply(0, quoteReply("10"));
        QTRY_VERIFY(context->hasQuote());
        auto switching = testing::stockFailureOf(context->switchStock(StockSearchItem{"000001", "甲"}));
        // The refusal has no message, so the fallback text is expected.
        m_requests->replyLast(Json{{"state", 0}});
        QCOMPARE(QCoro::waitFor(std::move(switching)), QStringLiteral("切换股票失败，请重试"));
        QCOMPARE(context->stockCode(), QStringLiteral("600519"));
        // The old company stays bound, and its quote of 10 is still valid and kept.
        QVERIFY(context->hasQuote());
        QVERIFY(!context->isSwitching());
        QCOMPARE(AuthManager::userProfile().value("stock_code", ""), "600519");
    }

    void syncFromAuthOptions()
    {
        setProfile(Json{{"stock_code", "600519"}});
        auto context = makeContext();
        QSignalSpy changed(context.get(), &StockContext::changed);
        const qsizetype before = m_requests->count();

        // The first argument decides whether `changed` is emitted, the second forces a reload even
        // if the company is the same. By default it notifies but does not force.
        context->syncFromAuth(); // unchanged: nothing
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_requests->count(), before);

        context->syncFromAuth(true, true); // unchanged, forced: one notification and a quote load
        QCOMPARE(changed.size(), 1);
        // The load from construction is still unanswered, yet a forced sync sends another. Only
        // ticks wait for a running load.
        QCOMPARE(m_requests->count(), before + 1);

        setProfile(Json{{"stock_code", "000001"}});
        changed.clear();
        context->syncFromAuth(false); // changed, silent: fields follow, quote loads
        QCOMPARE(context->stockCode(), QStringLiteral("000001"));
        QVERIFY(changed.isEmpty());
        QCOMPARE(m_requests->count(), before + 2);
    }

    // Cleared while a quote load is out (outside trading hours, so no tick
    // would ever clear it): the loading flag drops at once, the poll stops, and
    // the late reply changes nothing.
    void clearLocalDuringAQuoteLoad()
    {
        setProfile(Json{{"stock_code", "600519"}});
        auto context = makeContext();
        QVERIFY(context->isLoadingQuote());
        QVERIFY(context->isPolling());
        QSignalSpy changed(context.get(), &StockContext::changed);
        context->clearLocal();
        context->clearLocal();
        // The second call finds nothing left to clear and stays silent.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(AuthManager::userProfile().value("stock_code", ""), "600519"); // the stored binding stays
        QVERIFY(context->stockCode().isEmpty());
        QVERIFY(!context->isLoadingQuote());
        QVERIFY(!context->isPolling());

        const int delivered = m_requests->delivered();
        m_requests->reply(0, quoteReply("1"));
        QTRY_COMPARE(m_requests->delivered(), delivered + 1);
        QVERIFY(!context->hasQuote());
        QVERIFY(!context->isLoadingQuote());
        // A tick that still comes (trading hours now) sends nothing.
        m_now = beijing(10, 0);
        // Fired directly, because tick() would fail on the stopped timer.
        QVERIFY(QMetaObject::invokeMethod(context->findChild<QTimer *>(), "timeout"));
        QCOMPARE(m_requests->count(), 1);

        // The next session's company polls again.
        setProfile(Json{{"stock_code", "000001"}});
        // clearLocal() is not final: a sync that finds a company starts the poll again and loads
        // at once.
        context->syncFromAuth();
        QVERIFY(context->isPolling());
        QCOMPARE(m_requests->count(), 2);
        QVERIFY(context->isLoadingQuote());
    }

    // The session ends while the switched company's profile is being stored
    // (the switch's second wait): the switch must not land in the context.
    void aSwitchWhoseSessionEndsWhileStoringTheProfileChangesNothing_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("another login") << "login";
        QTest::newRow("cleared at logout") << "clear";
    }
    void aSwitchWhoseSessionEndsWhileStoringTheProfileChangesNothing()
    {
        QFETCH(QString, ending);
        setProfile(Json{{"uid", "7"}, {"stock_code", "600519"}});
        // Stays unfinished until the test calls finish(), which holds the switch at its second
        // wait for as long as needed.
        auto stored = std::make_shared<QPromise<void>>();
        stored->start();
        int writes = 0;
        // The third option takes the place of the profile write. It counts the call and then waits
        // for the promise, so the real profile is never changed by the switch.
        StockContext::Options options{std::chrono::hours(1), [this] { return m_now; },
                                      [stored, &writes](Json) -> QCoro::Task<void> {
                                          ++writes;
                                          QFuture<void> done = stored->future();
                                          co_await done;
                                      }};
        auto context = std::make_unique<StockContext>(
            std::make_shared<StockRepository>(std::make_shared<StockService>(m_requests->function())), options);
        // Clears the first load out of the way, so any later quote request could only come from
        // the switch.
        m_requests->reply(0, quoteReply("10"));
        QTRY_VERIFY(context->hasQuote());
        auto switching = context->switchStock(StockSearchItem{"000001", "甲"});
        QCOMPARE(m_requests->last().path, kContextBindPath);
        m_requests->replyLast(kContextOk);
        // Once the write has begun, the binding is confirmed and the session can be ended between
        // the two waits.
        QTRY_COMPARE(writes, 1);

        if (ending == QLatin1String("login"))
            AuthManager::setAuth(QStringLiteral("tk2"), QStringLiteral("sec2"), Json{{"uid", "8"}, {"stock_code", "300001"}});
        else
            context->clearLocal();
        // Taken before the write is released, so a quote load sent by the resumed switch would
        // raise the count.
        const qsizetype sent = m_requests->count();
        stored->finish();

        QCOMPARE(QCoro::waitFor(std::move(switching)), StockContext::SwitchResult::Busy);
        QVERIFY(!context->isSwitching());
        // After the other login the context still shows 600519, because nobody has called
        // syncFromAuth(); after clearLocal() it is empty. In neither case does 000001 appear.
        QCOMPARE(context->stockCode(), ending == QLatin1String("login") ? QStringLiteral("600519") : QString());
        QCOMPARE(m_requests->count(), sent); // no quote load for the switched company
    }
};

// Supplies main(). The .moc include after it has to stay, because the Q_OBJECT class is defined in
// this source file and not in a header.
TVR_TEST_GUILESS_MAIN(TstStockContext)
#include "tst_stock_context.moc"
