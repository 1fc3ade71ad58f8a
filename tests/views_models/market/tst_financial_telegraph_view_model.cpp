/*
 * Scripts replies by request parameters, drives one view model per case, and compares both the
 * recorded requests and the list the view model ends up with. The fake platform in m_api is
 * started once and shared, so init() clears it and cleanup() drops the view model before the next
 * case counts requests from zero. make() builds the model with a clock that reads m_now and a
 * fixed current day, so its time moves only when a case moves it. A load is either awaited through
 * QCoro or started and then waited out with waitIdle().
 */
#include "data/repositories/financial_telegraph_repository.h"
#include "support/loopback_api.h"
#include "support/test_main.h"
#include "views_models/market/financial_telegraph_view_model.h"

#include <QCoroTask>
#include <QtTest>

#include <memory>

using namespace tvr;
using namespace std::chrono_literals;

// The news flash view model against the fake platform: paging, one load at a
// time, failures that keep or empty the list, company changes and the refresh
// poll that stops while the panel is hidden.

namespace {

const QString kTelegraphPath = FinancialTelegraphService::kPath;

// Ids and titles are numbered from the prefix, so pageData(2, "new") holds new0 and new1 and a
// case can tell whose reply it sees. Times fall by 3600 per item, newest first. Without hasMore
// the key is left out altogether, and the view model has to judge by the items it received.
QByteArray pageData(int count, const QString &prefix, std::optional<bool> hasMore = {})
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", toStdString(prefix + QString::number(i))},
                            {"d_title", toStdString(prefix + QStringLiteral("标题") + QString::number(i))},
                            {"desc", "摘要"},
                            {"time", 1741478700 - i * 3600}});
    Json data{{"list", list}};
    if (hasMore)
        data["has_more"] = *hasMore;
    return QByteArray::fromStdString(data.dump());
}

// If the variable is unset the path is just "/" and the name, and the QVERIFY around
// loadScenario() is what reports it.
QString scenario(const char *name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

// One object runs all the slots, so its members outlive a single case. m_vm is declared after
// m_api and is therefore destroyed first, while the platform it talks to still exists.
class TstFinancialTelegraphViewModel : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    std::unique_ptr<FinancialTelegraphViewModel> m_vm;
    qint64 m_now = 0;

    QList<fake::RecordedRequest> requests() const { return m_api.platform.requestsTo(kTelegraphPath); }
    // The index counts from 0 in the order the requests were recorded, and -1 means that the body
    // held no page. at() needs an existing index, so wait for the request before asking.
    int sentPage(int index) const
    {
        return test::bodyJson(requests().at(index)).value("page", -1);
    }

    // Building the model sends nothing: failures() makes it before setting any reply and still
    // counts its first load as request 0. The clock captures this rather than a value, so adding
    // to m_now later is seen by the model.
    void make(const QString &code)
    {
        m_vm = std::make_unique<FinancialTelegraphViewModel>(
            std::make_shared<FinancialTelegraphRepository>(std::make_shared<FinancialTelegraphService>()), code);
        m_vm->setClock([this] { return m_now; });
        m_vm->setToday([] { return QDate(2025, 3, 9); });
    }
    // Setting the same page again replaces its reply, which is how failures() lets a page fail
    // first and succeed on retry. The values are given as text although the body carries page and
    // tid as numbers.
    void setPage(int page, const fake::Reply &reply)
    {
        m_api.platform.setReply("POST", kTelegraphPath, {{"tid", "-2"}, {"page", QString::number(page)}}, reply);
    }
    // Only works after a call that raises a loading flag before it returns; otherwise both flags
    // are still down and the wait ends at once. A timeout marks the test as failed but returns
    // only from this helper, so the caller's next lines still run.
    void waitIdle() { QTRY_VERIFY(!m_vm->isLoading() && !m_vm->isLoadingMore()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    void init()
    {
        m_api.clear();
        m_now = 0;
    }

    void cleanup() { m_vm.reset(); }

    void demoPagesEndToEnd()
    {
        QVERIFY(m_api.platform.loadScenario(scenario("demo.json")));
        make(QStringLiteral("600519"));
        QCoro::waitFor(m_vm->loadInitial());
        QCOMPARE(m_vm->itemCount(), 15);
        QVERIFY(m_vm->hasMore());
        // page() is the next page to ask for, not the last one loaded: 2 after the first page. The
        // second page brings 6 items, 15 + 6 = 21, and ends the paging.
        QCOMPARE(m_vm->page(), 2);
        QCoro::waitFor(m_vm->loadMore());
        QCOMPARE(m_vm->itemCount(), 21);
        QVERIFY(!m_vm->hasMore());
        QCoro::waitFor(m_vm->loadMore()); // nothing more to ask for
        QCOMPARE(requests().size(), 2);

        // The exact parameters of the call.
        const Json sent = test::bodyJson(requests().first());
        QCOMPARE(sent.value("stock_code", std::string()), std::string("600519"));
        QCOMPARE(sent.value("page", 0), 1);
        QCOMPARE(sent.value("page_size", 0), 15);
        QCOMPARE(sent.value("tid", 0), -2);
        QCOMPARE(sent.value("zf_type", std::string()), std::string("0"));
        QCOMPARE(sent.value("important", -1), 0);
        QCOMPARE(sent.value("version", std::string()), std::string("v4"));

        // The demo spans several days, with important and fresh items.
        int important = 0;
        int fresh = 0;
        QSet<QDate> days;
        for (const FinancialTelegraphItem &item : m_vm->items()) {
            important += item.important;
            fresh += item.fresh;
            QVERIFY2(item.time.has_value(), qPrintable(item.id));
            days.insert(item.time->date());
        }
        QVERIFY(important > 1);
        QVERIFY(fresh > 0);
        QVERIFY(days.size() >= 5);
    }

    void emptyCodeEmptiesWithoutRequest()
    {
        // Two blanks count as no company, so the code must be trimmed before it is tested for
        // being empty.
        make(QStringLiteral("  "));
        QCoro::waitFor(m_vm->loadInitial());
        QCOMPARE(requests().size(), 0);
        QVERIFY(!m_vm->hasMore());
        QCOMPARE(m_vm->bodyState(), FinancialTelegraphViewModel::BodyState::NoCompany);
        QCOMPARE(m_vm->message(), FinancialTelegraphViewModel::kNoCompany);
    }

    void loadMoreDuringFirstLoadDoesNothing()
    {
        // The delay keeps page 1 on its way while the three other triggers below are tried; with
        // an instant reply they could arrive after the load and prove nothing.
        fake::Reply slow = fake::Reply::envelope(1, "ok", pageData(15, "a"));
        slow.delayMs = 100;
        setPage(1, slow);
        make(QStringLiteral("600519"));
        m_vm->start();
        QVERIFY(m_vm->isLoading());
        QCOMPARE(m_vm->bodyState(), FinancialTelegraphViewModel::BodyState::Loading);
        m_vm->requestLoadMore();
        m_vm->handleScroll(0);
        m_vm->refreshTick();
        waitIdle();
        QCOMPARE(requests().size(), 1);
        QCOMPARE(m_vm->itemCount(), 15);
    }

    // Scrolling near the end asks for one page per approach, however many
    // scroll events arrive while it loads.
    void onePagePerApproach()
    {
        setPage(1, fake::Reply::envelope(1, "ok", pageData(15, "a")));
        fake::Reply second = fake::Reply::envelope(1, "ok", pageData(15, "b"));
        second.delayMs = 50;
        setPage(2, second);
        make(QStringLiteral("600519"));
        QCoro::waitFor(m_vm->loadInitial());
        m_vm->handleScroll(500); // far from the end
        QCOMPARE(requests().size(), 1);
        // At least one of these distances must start page 2, and the others must find it already
        // loading. The negative one is a list dragged past its end.
        for (double remaining : {120.0, 60.0, 0.0, -20.0})
            m_vm->handleScroll(remaining);
        QCOMPARE(m_vm->footerState(), 1);
        waitIdle();
        QCOMPARE(requests().size(), 2);
        QCOMPARE(sentPage(1), 2);
        QCOMPARE(m_vm->itemCount(), 30);
        QCOMPARE(m_vm->footerState(), 0);
    }

    // Requests are checked by index: 0 is the failed first load, 1 its retry, 2 the failed second
    // page, 3 its retry, 4 the failed refresh, 5 its retry. A load added in between shifts the
    // later indexes.
    void failures()
    {
        make(QStringLiteral("600519"));
        // A failed first load: nothing shown, the error view; its retry refreshes.
        setPage(1, fake::Reply::json(R"({"state":0,"msg":""})"));
        QCoro::waitFor(m_vm->loadInitial());
        QCOMPARE(m_vm->bodyState(), FinancialTelegraphViewModel::BodyState::Error);
        // The reply's msg is empty, so a fixed text is shown; a message that does have text, as in
        // the failed refresh below, is passed on unchanged.
        QCOMPARE(m_vm->errorMessage(), QStringLiteral("财经电报加载失败"));

        setPage(1, fake::Reply::envelope(1, "ok", pageData(15, "a")));
        m_vm->retry();
        waitIdle();
        QCOMPARE(m_vm->itemCount(), 15);
        QCOMPARE(sentPage(1), 1);

        // A failed next page keeps the list; the retry line asks for that page again.
        setPage(2, fake::Reply::malformed());
        QCoro::waitFor(m_vm->loadMore());
        QCOMPARE(m_vm->itemCount(), 15);
        QCOMPARE(m_vm->footerState(), 2);
        QVERIFY(!m_vm->errorMessage().isEmpty());
        setPage(2, fake::Reply::envelope(1, "ok", pageData(15, "b")));
        m_vm->retry();
        waitIdle();
        QCOMPARE(sentPage(3), 2);
        QCOMPARE(m_vm->itemCount(), 30);
        QCOMPARE(m_vm->page(), 3);

        // A failed refresh keeps what is shown and its paging; its retry refreshes.
        setPage(1, fake::Reply::envelope(0, "维护中"));
        QCoro::waitFor(m_vm->refresh());
        QCOMPARE(m_vm->itemCount(), 30);
        // A refresh asks for page 1, yet its failure must not reset the paging: with 30 items
        // still shown, the next page to load stays 3.
        QCOMPARE(m_vm->page(), 3);
        QVERIFY(m_vm->hasMore());
        QCOMPARE(m_vm->bodyState(), FinancialTelegraphViewModel::BodyState::List);
        QCOMPARE(m_vm->footerState(), 2);
        QCOMPARE(m_vm->errorMessage(), QStringLiteral("维护中"));
        setPage(1, fake::Reply::envelope(1, "ok", pageData(3, "c", false)));
        m_vm->retry();
        waitIdle();
        QCOMPARE(sentPage(5), 1);
        QCOMPARE(m_vm->itemCount(), 3);
        QVERIFY(!m_vm->hasMore());
    }

    void emptyPageStopsPaging()
    {
        setPage(1, fake::Reply::envelope(1, "ok", pageData(15, "a")));
        // The reply claims more pages but brings no items, and the missing items win. Believing
        // has_more would leave the list asking for page 2 on every approach to its end.
        setPage(2, fake::Reply::envelope(1, "ok", pageData(0, "b", true)));
        make(QStringLiteral("600519"));
        QCoro::waitFor(m_vm->loadInitial());
        QCoro::waitFor(m_vm->loadMore());
        QVERIFY(!m_vm->hasMore());
        QCOMPARE(m_vm->page(), 2);
    }

    void companyChangeDropsOldResult()
    {
        // The replies are told apart by company, and the old one comes 150 ms late, after the new
        // one, which is the order in which it could overwrite the new list.
        fake::Reply slow = fake::Reply::envelope(1, "ok", pageData(15, "old"));
        slow.delayMs = 150;
        m_api.platform.setReply("POST", kTelegraphPath, {{"stock_code", "600519"}}, slow);
        m_api.platform.setReply("POST", kTelegraphPath, {{"stock_code", "000858"}},
                                  fake::Reply::envelope(1, "ok", pageData(2, "new")));
        make(QStringLiteral("600519"));
        m_vm->start();
        QVERIFY(m_vm->isLoading());
        m_vm->updateStockCode(QStringLiteral(" 000858 "));
        QCOMPARE(m_vm->stockCode(), QStringLiteral("000858"));
        QCOMPARE(m_vm->itemCount(), 0); // the old company's list is gone at once
        waitIdle();
        // Both replies are in once the old one's delay has passed.
        QTRY_COMPARE(requests().size(), 2);
        QTRY_VERIFY(m_api.platform.requestsInFlight().isEmpty());
        QTRY_COMPARE(m_vm->itemCount(), 2);
        QCOMPARE(m_vm->items().first().id, QStringLiteral("new0"));
        // The same code with blanks changes nothing.
        m_vm->updateStockCode(QStringLiteral("000858 "));
        QCOMPARE(m_vm->itemCount(), 2);
        QCOMPARE(requests().size(), 2);
    }

    void disposedDropsResult()
    {
        fake::Reply slow = fake::Reply::envelope(1, "ok", pageData(15, "a"));
        slow.delayMs = 50;
        setPage(1, slow);
        make(QStringLiteral("600519"));
        QSignalSpy changed(m_vm.get(), &FinancialTelegraphViewModel::changed);
        QCoro::Task<void> running = m_vm->loadInitial();
        m_vm->dispose();
        // Starting the load and disposing may both have signalled by now; clearing the spy leaves
        // only signals caused by the late reply to be counted.
        changed.clear();
        QCoro::waitFor(std::move(running));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_vm->itemCount(), 0);
    }

    // The refresh interval a new model starts with must lie above 29'000 and not above 30'000 for
    // both rows to pass. Time hidden is added to m_now, so no real waiting is needed.
    void dueRefreshRunsOnReturn_data()
    {
        QTest::addColumn<qint64>("hiddenFor");
        QTest::addColumn<int>("requestsOnReturn");
        QTest::newRow("due") << qint64(30'000) << 1;
        QTest::newRow("not yet") << qint64(29'000) << 0;
    }
    void dueRefreshRunsOnReturn()
    {
        QFETCH(qint64, hiddenFor);
        QFETCH(int, requestsOnReturn);
        setPage(1, fake::Reply::envelope(1, "ok", pageData(15, "a")));
        make(QStringLiteral("600519"));
        QCoro::waitFor(m_vm->loadInitial());
        m_vm->setActive(true);
        m_vm->setActive(false);
        m_now += hiddenFor;
        m_vm->setActive(true);
        waitIdle();
        QCOMPARE(requests().size(), 1 + requestsOnReturn);
    }

    void refreshStopsWhileHidden()
    {
        setPage(1, fake::Reply::envelope(1, "ok", pageData(15, "a")));
        make(QStringLiteral("600519"));
        // make() installed a clock that stands still at m_now, which is of no use for a poll that
        // has to run in real time, so it is taken away first.
        m_vm->setClock({});
        m_vm->setRefreshInterval(20ms);
        m_vm->setActive(true);
        QTRY_VERIFY(requests().size() >= 3);
        m_vm->setActive(false);
        waitIdle();
        // Counted only once idle, since a request sent before hiding may still be finishing. The
        // wait after it spans more than seven intervals of 20 ms.
        const qsizetype hiddenFrom = requests().size();
        QTest::qWait(150);
        QCOMPARE(requests().size(), hiddenFrom);
    }

    void entriesAndNewest()
    {
        QVERIFY(m_api.platform.loadScenario(scenario("demo.json")));
        make(QStringLiteral("600519"));
        // The labels are expected relative to the real current day, so the fixed day set by make()
        // has to be replaced before the load builds the entries.
        m_vm->setToday([] { return QDate::currentDate(); });
        QCoro::waitFor(m_vm->loadInitial());
        const FinancialTelegraphEntryListModel *entries = m_vm->entries();
        QStringList labels;
        for (const FinancialTelegraphEntry &entry : entries->items()) {
            if (entry.isDay())
                labels << entry.dayLabel;
        }
        // Today's items lead without a label.
        QVERIFY(!entries->at(0).isDay());
        QCOMPARE(labels.first(), QStringLiteral("昨日"));
        QCOMPARE(m_vm->newest().timeText, QStringLiteral("10:42"));
        QVERIFY(!m_vm->newest().description.isEmpty());
    }
};

TVR_TEST_MAIN(TstFinancialTelegraphViewModel)
#include "tst_financial_telegraph_view_model.moc"
