/*
 * Checks how a ComparableCompanyViewModel loads, pages, searches and changes a pool of companies
 * for one target. build() gives a test a new view model over scripted requests, which hold each
 * reply until the test releases it by index or as the last one sent. The usual course is to start
 * a coroutine, check the state while its request is in flight, release the reply, then wait for
 * the task; waiting first would never end. Searches go out from a timer rather than from the call
 * itself, so tests poll for them. Request indices start at 0 and count all paths together, in
 * sending order.
 */
#include "common/toast_controller.h"
#include "data/repositories/comparable_company_repository.h"
#include "data/scripted_requests.h"
#include "data/services/comparable_company_service.h"
#include "support/shown_toasts.h"
#include "support/stock_search_replies.h"
#include "support/test_main.h"
#include "views_models/market/comparable_company_view_model.h"

#include <QTimer>
#include <QtTest>

using namespace tvr;
using test::codes;
using test::searchReply;

namespace {

// The paths also serve as keys for countTo(), which lets a test prove that a given request was or
// was not sent.
const QString kComparableList = QStringLiteral("/comparable/list");
const QString kAdd = QStringLiteral("/comparable/add");
const QString kDel = QStringLiteral("/comparable/del");
const QString kReset = QStringLiteral("/comparable/reset");
const QString kChart = QStringLiteral("/agent_output/update_comparable_chart");
const QString kComparableSearch = QStringLiteral("/other_new/user_sub_search");
const Json kOk{{"state", 1}, {"msg", "ok"}};
using Outcome = ComparableCompanyViewModel::Outcome;

// `count` companies "c<first>"... with codes 100000 + n; the first `charts` have the chart on.
Json comparableListReply(int count, int first = 1, int charts = 0, int maxNum = 100, int existNum = -1)
{
    // For example, (49, 51) yields c51 to c99 with codes 100051 to 100099.
    Json data = Json::array();
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        // Charts go by position, not by company number: the first `charts` entries have them on
        // whatever `first` is.
        data.push_back(Json{{"id", "c" + std::to_string(n)},
                            {"stock_code", std::to_string(100000 + n)},
                            {"stock_name", "公司" + std::to_string(n)},
                            {"is_show_chart", i < charts ? 1 : 0}});
    }
    // A negative existNum means "same as count", so 0 can still be passed as a real figure.
    return Json{{"state", 1}, {"data", data}, {"max_num", maxNum}, {"exist_num", existNum < 0 ? count : existNum}};
}

} // namespace

class TstComparableCompanyViewModel : public QObject
{
    Q_OBJECT

private:
    // Declared before the view model so that it is destroyed after it. Both members outlive a
    // single test, which is why each test calls build() first.
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    std::unique_ptr<ComparableCompanyViewModel> m_vm;

    void build(const QString &target = QStringLiteral("600519"))
    {
        // The old view model goes first, because it sends through the requests object replaced on
        // the next line.
        m_vm.reset();
        m_requests = std::make_unique<testing::ScriptedRequests>();
        auto repository = std::make_shared<ComparableCompanyRepository>(
            std::make_shared<ComparableCompanyService>(m_requests->function()));
        m_vm = std::make_unique<ComparableCompanyViewModel>(repository, target, QStringLiteral("云岭酿造"),
                                                            std::chrono::milliseconds(10));
    }

    // Refreshes and answers the first page with `reply`.
    void loadFirstPage(const Json &reply)
    {
        // The request is already out when refresh() returns, so its path can be checked and its
        // reply released before the wait.
        auto loading = m_vm->refresh();
        // A failed QCOMPARE returns from this helper only; the calling test goes on.
        QCOMPARE(m_requests->last().path, kComparableList);
        m_requests->replyLast(reply);
        QCoro::waitFor(std::move(loading));
    }

    // Types `text`, lets the debounce fire and answers the one search.
    void searchFor(const QString &text, const Json &reply)
    {
        m_vm->updateSearchInput(text, false);
        // Taken after the input call, which is sound because the search is sent later by the
        // timer. Comparing with the earlier count lets a test call this helper repeatedly.
        const qsizetype before = m_requests->countTo(kComparableSearch);
        QTRY_COMPARE(m_requests->countTo(kComparableSearch), before + 1);
        m_requests->replyLast(reply);
        // The end of searching marks the reply as handled, so results can be read once this
        // returns.
        QTRY_VERIFY(!m_vm->isSearching());
    }

    // Refers to a row of the current list. Rows shift on delete and reload, so look the company up
    // again after each change.
    const ComparableCompany &company(int row) const { return m_vm->companies()->at(row); }

private slots:
    // Clears only the toasts, which live in a singleton; the rest is renewed by build().
    void init() { ToastController::instance().reset(); }

    // A full page of 50 sets hasMore and advances the page; 49 ends paging.
    void paging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("nextPage");
        // The page is the next one to ask for, so it moves to 2 only after a full page and stays
        // at 1 otherwise.
        QTest::newRow("50") << 50 << true << 2;
        QTest::newRow("49") << 49 << false << 1;
        QTest::newRow("none") << 0 << false << 1;
    }
    void paging()
    {
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        QFETCH(int, nextPage);
        build();
        loadFirstPage(comparableListReply(count));
        const Json &sent = m_requests->at(0).params;
        QCOMPARE(sent.value("target_code", ""), "600519");
        QCOMPARE(sent.value("page", 0), 1);
        // This size is the reason 50 entries count as a full page and 49 as the last one.
        QCOMPARE(sent.value("page_size", 0), 50);
        QCOMPARE(m_vm->companies()->count(), count);
        QCOMPARE(m_vm->hasMore(), hasMore);
        QCOMPARE(m_vm->page(), nextPage);
        QCOMPARE(m_vm->poolState(), count ? ComparableCompanyViewModel::Listed : ComparableCompanyViewModel::Empty);

        // Called in every row: with no further page it must finish without sending, so the count
        // stays at the single first load.
        auto more = m_vm->loadMore();
        if (!hasMore) {
            QCOMPARE(m_requests->countTo(kComparableList), 1);
            QCoro::waitFor(std::move(more));
            return;
        }
        QVERIFY(m_vm->isLoadingMore());
        // A second trigger while the next page loads asks for nothing.
        QCoro::waitFor(m_vm->loadMore());
        QCOMPARE(m_requests->countTo(kComparableList), 2);
        QCOMPARE(m_requests->last().params.value("page", 0), 2);
        // Entries c51 to c99: 50 + 49 = 99 in total, and the short page ends the paging.
        m_requests->replyLast(comparableListReply(49, 51));
        QCoro::waitFor(std::move(more));
        QCOMPARE(m_vm->companies()->count(), 99);
        // Row 50 is the first entry of the second page, which shows that pages are appended rather
        // than replacing the list.
        QCOMPARE(company(50).id, QStringLiteral("c51"));
        QVERIFY(!m_vm->hasMore());
        QVERIFY(!m_vm->isLoadingMore());
        QCOMPARE(m_vm->loadMoreText(), QStringLiteral("没有更多数据了"));
    }

    // A refused or malformed list reply is a load error with "重试", not an
    // empty pool: its figures are unknown ("--") and "恢复默认" asks first,
    // as it does while the pool loads. Only a pool known to be empty is
    // restored without asking.
    void listReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<ComparableCompanyViewModel::PoolState>("state");
        // The exist, max and chart counts as displayed, joined by spaces.
        QTest::addColumn<QString>("figures");
        QTest::addColumn<bool>("asks");
        using State = ComparableCompanyViewModel::PoolState;
        QTest::newRow("refused without data") << R"({"state":0,"msg":"服务繁忙"})" << State::Error << "-- -- --" << true;
        // The entries in a refused reply are not taken over: the state is an error and the figures
        // stay unknown.
        QTest::newRow("refused with data") << R"({"state":0,"data":[{"id":"1","stock_code":"000001"}]})"
                                           << State::Error << "-- -- --" << true;
        QTest::newRow("not an object") << R"([{"id":"1"}])" << State::Error << "-- -- --" << true;
        // Null data in a successful reply counts as an empty pool, and the absent exist_num shows
        // as 0.
        QTest::newRow("success without data") << R"({"state":1,"msg":"ok","data":null,"max_num":20})"
                                              << State::Empty << "0 20 0" << false;
        // There is no "state" here; a "code" of "200" given as text is enough for success.
        QTest::newRow("success, code as text")
            << R"({"code":"200","data":[{"id":"1","stock_code":"000001","is_show_chart":1}],"max_num":20,"exist_num":1})"
            << State::Listed << "1 20 1" << true;
    }
    void listReplies()
    {
        QFETCH(QString, reply);
        QFETCH(ComparableCompanyViewModel::PoolState, state);
        QFETCH(QString, figures);
        QFETCH(bool, asks);
        build();
        // Loaded before, then refreshed: what was known is unknown again until the reply.
        loadFirstPage(Json{{"state", 1}, {"data", Json::array()}, {"max_num", 20}, {"exist_num", 0}});
        // The first load leaves a pool known to be empty, the one case that resets without asking,
        // so the change during the refresh is visible.
        QVERIFY(m_vm->isPoolKnown());
        QVERIFY(!m_vm->resetNeedsConfirmation());
        auto loading = m_vm->refresh();
        QVERIFY(!m_vm->isPoolKnown());
        QVERIFY(m_vm->resetNeedsConfirmation());
        QCOMPARE(m_vm->existCountText(), QStringLiteral("--"));
        m_requests->replyLast(Json::parse(reply.toStdString()));
        QCoro::waitFor(std::move(loading));

        QCOMPARE(m_vm->poolState(), state);
        QCOMPARE(m_vm->errorMessage(),
                 state == ComparableCompanyViewModel::Error ? ComparableCompanyViewModel::kLoadFailedMessage : QString());
        QVERIFY(!m_vm->isLoading());
        // An empty pool is as well known as a filled one; only an error leaves it unknown.
        QCOMPARE(m_vm->isPoolKnown(), state != ComparableCompanyViewModel::Error);
        QCOMPARE(QStringList({m_vm->existCountText(), m_vm->maxCountText(), m_vm->chartCountText()}).join(' '),
                 figures);
        QCOMPARE(m_vm->resetNeedsConfirmation(), asks);
    }

    void unboundTargetSendsNothing()
    {
        // A target of blanks only counts as unbound. Nothing is sent, so the wait below ends
        // without a reply.
        build(QStringLiteral("  "));
        QCoro::waitFor(m_vm->refresh());
        QCOMPARE(m_requests->count(), 0);
        QCOMPARE(m_vm->errorMessage(), QStringLiteral("当前账号未绑定公司"));
        QVERIFY(!m_vm->hasMore());
    }

    // A load overtaken by a refresh lands nothing.
    void staleLoadDropped()
    {
        build();
        loadFirstPage(comparableListReply(50));
        // Request 0 was the first page, this is request 1 and the refresh is request 2. The
        // replies are released in reverse order, newest first.
        auto more = m_vm->loadMore();
        auto again = m_vm->refresh();
        m_requests->reply(2, comparableListReply(3, 200));
        QCoro::waitFor(std::move(again));
        m_requests->reply(1, comparableListReply(50, 51));
        QCoro::waitFor(std::move(more));
        // 3 and not 53: the older page is dropped instead of being appended to the refreshed list.
        QCOMPARE(m_vm->companies()->count(), 3);
        QCOMPARE(company(0).id, QStringLiteral("c200"));
        // The overtaken load must still clear its own flag, or paging would stay blocked.
        QVERIFY(!m_vm->isLoadingMore());
    }

    void fiveChartLimit()
    {
        build();
        // Seven companies with the first five charts on, so rows 0 to 4 are on and row 5 would be
        // the sixth.
        loadFirstPage(comparableListReply(7, 1, 5));
        QCOMPARE(m_vm->chartCount(), 5);

        // A sixth is refused without a request.
        auto sixth = QCoro::waitFor(m_vm->setShowChart(company(5), true));
        QCOMPARE(sixth, Outcome::refused(QStringLiteral("最多只能有5个数据项开启图表")));
        QCOMPARE(m_requests->countTo(kChart), 0);

        // Switching one off is always sent; while it runs, every other change waits.
        auto off = m_vm->setShowChart(company(0), false);
        QCOMPARE(m_requests->countTo(kChart), 1);
        const Json &sent = m_requests->last().params;
        QCOMPARE(sent.value("show_chart", true), false);
        QCOMPARE(sent.value("stock_code", ""), "100001");
        QCOMPARE(sent.value("target_code", ""), "600519");
        // The busy mark belongs to the one company, but the lock covers the pool: changes to
        // company(1) are skipped although it is not marked.
        QVERIFY(m_vm->isCompanyChartMutating(company(0)));
        QVERIFY(!m_vm->isCompanyChartMutating(company(1)));
        QCOMPARE(QCoro::waitFor(m_vm->setShowChart(company(1), false)), Outcome::skipped());
        QCOMPARE(QCoro::waitFor(m_vm->deleteCompany(company(1))), Outcome::skipped());
        // One list load and one chart request; the two skipped calls sent nothing.
        QCOMPARE(m_requests->count(), 2);
        m_requests->replyLast(kOk);
        QCOMPARE(QCoro::waitFor(std::move(off)), Outcome::done());
        QVERIFY(!company(0).showChart);
        // Five less one. That frees a place, so the next switch-on is sent instead of being
        // refused locally.
        QCOMPARE(m_vm->chartCount(), 4);
        QVERIFY(!m_vm->isChartMutating());

        // Now a fifth may go on; a refusal keeps the flag.
        auto on = m_vm->setShowChart(company(5), true);
        m_requests->replyLast(Json{{"state", 0}, {"msg", "图表服务维护中"}});
        QCOMPARE(QCoro::waitFor(std::move(on)), Outcome::refused(QStringLiteral("图表服务维护中")));
        // The flag follows the server's answer, so a refused switch-on leaves the chart off.
        QVERIFY(!company(5).showChart);
    }

    // Deleting removes the entry locally; the count is clamped to the limit only when there is one.
    void deleteClampsExistCount_data()
    {
        QTest::addColumn<int>("existNum");
        QTest::addColumn<int>("maxNum");
        QTest::addColumn<int>("expected");
        // A limit of 0 means no limit: 1 - 1 = 0 and, in the next row, 120 - 1 = 119, neither cut
        // down.
        QTest::newRow("last entry, no limit") << 1 << 0 << 0;
        QTest::newRow("no limit, large count") << 120 << 0 << 119;
        // 12 - 1 = 11 is still above the limit of 10, so 10 is kept.
        QTest::newRow("above the limit") << 12 << 10 << 10;
        QTest::newRow("below the limit") << 3 << 10 << 2;
        // The count stops at 0 instead of falling to -1.
        QTest::newRow("already zero") << 0 << 5 << 0;
    }
    void deleteClampsExistCount()
    {
        QFETCH(int, existNum);
        QFETCH(int, maxNum);
        QFETCH(int, expected);
        build();
        // Two entries are listed whatever existNum says, so there is a row to delete even when the
        // reported count is 0.
        loadFirstPage(comparableListReply(2, 1, 0, maxNum, existNum));
        auto deleting = m_vm->deleteCompany(company(0));
        QVERIFY(m_vm->isMutating());
        QCOMPARE(m_requests->last().path, kDel);
        // Deletion goes by the entry's id, not by its stock code.
        QCOMPARE(m_requests->last().params.value("ids", ""), "c1");
        m_requests->replyLast(kOk);
        QCOMPARE(QCoro::waitFor(std::move(deleting)), Outcome::done());
        QCOMPARE(m_vm->existCount(), expected);
        QCOMPARE(m_vm->companies()->count(), 1);
        QCOMPARE(company(0).id, QStringLiteral("c2"));
        QVERIFY(!m_vm->isMutating());
        QCOMPARE(m_requests->countTo(kComparableList), 1); // no reload
    }

    void refusedDeleteKeepsList()
    {
        build();
        loadFirstPage(comparableListReply(2));
        auto deleting = m_vm->deleteCompany(company(0));
        // An array cannot carry a state, so the delete counts as refused and neither the list nor
        // the count changes.
        m_requests->replyLast(Json::array()); // not an envelope
        QCOMPARE(QCoro::waitFor(std::move(deleting)), Outcome::refused(QStringLiteral("响应格式错误")));
        QCOMPARE(m_vm->companies()->count(), 2);
        QCOMPARE(m_vm->existCount(), 2);
    }

    // The target and companies already in the pool never show among the results, nor results without a code.
    void searchExcludesTargetAndPool()
    {
        build();
        loadFirstPage(comparableListReply(2));
        // 600519 is the target and 100002 is the second pool entry, so of these three only 300750
        // may remain.
        Json reply = searchReply({{"600519", "云岭酿造"}, {"100002", "公司2"}, {"300750", "北辰储能(A)"}});
        // Has a name but no code, so it must be dropped as well.
        reply["data"].push_back(Json{{"stock_name", "无代码公司"}});
        searchFor(QStringLiteral("公司"), reply);
        QCOMPARE(codes(m_vm->searchResults()), QStringList{"300750"});
        const Json &sent = m_requests->last().params;
        QCOMPARE(sent.value("keywords", ""), "公司");
        QCOMPARE(sent.value("page", 0), 1);
        QCOMPARE(sent.value("page_size", 0), 6);
    }

    // Clearing the field while a search is in flight empties the results at once;
    // the late reply does not bring them back. A failed search shows nothing.
    void lateSearchAfterClearing()
    {
        build();
        searchFor(QStringLiteral("青"), searchReply({{"000858", "青川酒业"}}));
        // One result is shown first; otherwise the clearing below would have nothing to remove.
        QCOMPARE(m_vm->searchResults()->count(), 1);

        m_vm->updateSearchInput(QStringLiteral("青川"), false);
        QTRY_COMPARE(m_requests->countTo(kComparableSearch), 2);
        // Remembers the index of the pending search so that its reply can be released after the
        // field was cleared.
        const qsizetype inFlight = m_requests->count() - 1;
        m_vm->clearSearch();
        QCOMPARE(m_vm->searchResults()->count(), 0);
        QVERIFY(!m_vm->isSearching());
        m_requests->reply(inFlight, searchReply({{"000858", "青川酒业"}}));
        // Waits until the late reply, the second one in this test, has been handed over. The
        // events are then processed so that its handling has run; checking earlier would prove
        // nothing.
        QTRY_VERIFY(m_requests->delivered() >= 2);
        QCoreApplication::processEvents();
        QCOMPARE(m_vm->searchResults()->count(), 0);
        QVERIFY(!m_vm->isSearching());

        searchFor(QStringLiteral("北"), Json{{"state", 0}, {"msg", "搜索服务异常"}});
        QCOMPARE(m_vm->searchResults()->count(), 0);
    }

    // A reply overtaken by a newer keystroke is ignored; the spinner stays for the newer search.
    void olderSearchReplyIgnored()
    {
        build();
        // No list is loaded in this test, so the two searches are requests 0 and 1.
        m_vm->updateSearchInput(QStringLiteral("青"), false);
        QTRY_COMPARE(m_requests->countTo(kComparableSearch), 1);
        m_vm->updateSearchInput(QStringLiteral("北"), false);
        QTRY_COMPARE(m_requests->countTo(kComparableSearch), 2);
        m_requests->reply(0, searchReply({{"000858", "青川酒业"}}));
        QTRY_COMPARE(m_requests->delivered(), 1);
        QCoreApplication::processEvents();
        // The older reply has arrived by now, yet searching must go on until the newer one is
        // answered.
        QVERIFY(m_vm->isSearching());
        QCOMPARE(m_vm->searchResults()->count(), 0);
        m_requests->reply(1, searchReply({{"300750", "北辰储能"}}));
        QTRY_VERIFY(!m_vm->isSearching());
        QCOMPARE(codes(m_vm->searchResults()), QStringList{"300750"});
    }

    // Composing text never searches; committing does, even to the text last seen.
    // Keystrokes within the debounce send one request, for the final text.
    void composition()
    {
        build();
        // The view model owns its debounce timer as a child object, so the test can watch it
        // directly instead of guessing with waits.
        auto *timer = m_vm->findChild<QTimer *>();
        QVERIFY(timer);
        // The second argument marks text still being composed, which must not start the timer.
        m_vm->updateSearchInput(QStringLiteral("q"), true);
        m_vm->updateSearchInput(QStringLiteral("qi"), true);
        QVERIFY(!timer->isActive());
        QVERIFY(!m_vm->isSearching());
        // The text equals the last composed one, yet the commit still has to start a search.
        m_vm->updateSearchInput(QStringLiteral("qi"), false); // committed as typed
        QVERIFY(timer->isActive());
        // Searching is reported as soon as the timer starts, before any request exists.
        QVERIFY(m_vm->isSearching());
        QTRY_COMPARE(m_requests->countTo(kComparableSearch), 1);
        QCOMPARE(m_requests->last().params.value("keywords", ""), "qi");

        m_vm->updateSearchInput(QStringLiteral("青"), false);
        m_vm->updateSearchInput(QStringLiteral("青川"), false);
        // The trailing space is trimmed before sending, as the keyword checked below shows.
        m_vm->updateSearchInput(QStringLiteral("青川酒 "), false);
        QTRY_COMPARE(m_requests->countTo(kComparableSearch), 2);
        // Leaves time for a leftover search from the two earlier inputs to go out, so the
        // unchanged count means something.
        QTest::qWait(30);
        QCOMPARE(m_requests->countTo(kComparableSearch), 2);
        QCOMPARE(m_requests->last().params.value("keywords", ""), "青川酒");
    }

    // The page's add: a refusal with an empty "msg" shows "操作失败" and keeps the
    // search text; a success clears the field, says so and reloads the pool.
    void addFromSearch()
    {
        build();
        loadFirstPage(comparableListReply(1));
        searchFor(QStringLiteral("北辰"), searchReply({{"300750", "北辰储能(A)"}}));

        // Takes a row of the results, and the outcome is seen through toasts and state, so the
        // test polls instead of waiting on a task.
        m_vm->addSearchResult(0);
        QTRY_COMPARE(m_requests->countTo(kAdd), 1);
        QVERIFY(m_vm->isMutating());
        const Json &sent = m_requests->last().params;
        QCOMPARE(sent.value("stock_code", ""), "300750");
        // The result was named "北辰储能(A)"; the bracketed suffix is removed before the name is sent.
        QCOMPARE(sent.value("stock_name", ""), "北辰储能");
        QCOMPARE(sent.value("target_code", ""), "600519");
        QCOMPARE(sent.value("target_name", ""), "云岭酿造");
        // A message of blanks only counts as empty, so the general text is shown instead.
        m_requests->replyLast(Json{{"state", 0}, {"msg", "  "}});
        QTRY_VERIFY(!m_vm->isMutating());
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Warning, "操作失败")});
        QCOMPARE(m_vm->searchText(), QStringLiteral("北辰"));
        // Text and results survive the refusal, so the same row can be added again below.
        QCOMPARE(m_vm->searchResults()->count(), 1);

        m_vm->addSearchResult(0);
        QTRY_COMPARE(m_requests->countTo(kAdd), 2);
        m_requests->replyLast(kOk);
        // The first load plus the reload that follows a successful add.
        QTRY_COMPARE(m_requests->countTo(kComparableList), 2);
        QVERIFY(m_vm->isMutating()); // until the pool is back
        m_requests->replyLast(comparableListReply(2));
        QTRY_VERIFY(!m_vm->isMutating());
        QCOMPARE(m_vm->companies()->count(), 2);
        QCOMPARE(m_vm->searchText(), QString());
        QCOMPARE(m_vm->searchResults()->count(), 0);
        QCOMPARE(test::shownToasts().last(), test::toastText(ToastController::Success, "已添加可比公司"));
    }

    // While an add, delete or reset runs, nothing else starts.
    void mutationsExcludeEachOther()
    {
        build();
        loadFirstPage(comparableListReply(3, 1, 1));
        auto resetting = m_vm->reset();
        QCOMPARE(m_requests->last().params.value("target_code", ""), "600519");
        QCOMPARE(QCoro::waitFor(m_vm->add(StockSearchItem{"300750", "北辰储能"})), Outcome::skipped());
        QCOMPARE(QCoro::waitFor(m_vm->setShowChart(company(1), true)), Outcome::skipped());
        // The list load and the reset: the skipped add and chart switch sent nothing.
        QCOMPARE(m_requests->count(), 2);
        m_requests->replyLast(kOk);
        // The reset finishes only after its own reload, so that second reply has to be released
        // before waiting for the task.
        QTRY_COMPARE(m_requests->countTo(kComparableList), 2);
        m_requests->replyLast(comparableListReply(4));
        QCOMPARE(QCoro::waitFor(std::move(resetting)), Outcome::done());
        QCOMPARE(m_vm->companies()->count(), 4);
        QVERIFY(!m_vm->isMutating());
    }

    void updateTargetReloadsOnlyOnChange()
    {
        build();
        loadFirstPage(comparableListReply(2));
        // The same target again ends without a request, so no reply is needed here.
        QCoro::waitFor(m_vm->updateTarget(QStringLiteral("600519"), QStringLiteral("云岭酿造")));
        QCOMPARE(m_requests->countTo(kComparableList), 1);
        auto switching = m_vm->updateTarget(QStringLiteral("000858"), QStringLiteral("青川酒业"));
        QCOMPARE(m_requests->countTo(kComparableList), 2);
        QCOMPARE(m_requests->last().params.value("target_code", ""), "000858");
        // The old target's companies disappear as soon as the switch starts, before the new list
        // arrives.
        QCOMPARE(m_vm->companies()->count(), 0);
        m_requests->replyLast(comparableListReply(1, 9));
        QCoro::waitFor(std::move(switching));
        QCOMPARE(company(0).id, QStringLiteral("c9"));
    }
};

// The moc include that follows supplies the meta-object code for the Q_OBJECT class defined above.
TVR_TEST_MAIN(TstComparableCompanyViewModel)
#include "tst_comparable_company_view_model.moc"
