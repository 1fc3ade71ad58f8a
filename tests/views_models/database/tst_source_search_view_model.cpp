/*
 * Tests the source search view model from typing a query to importing the ticked results. The view
 * model runs on a real repository and service whose requests end in a fake log; a test starts an
 * action, answers the logged request by index or as the newest, and waits for the loading flag to
 * drop. Tests lean on requests being logged as soon as an action starts, since they reply straight
 * after it. Searches, ticks, company filter and import share one state, so many tests check that
 * one action clears, blocks or replaces what another left.
 */
#include "common/toast_controller.h"
#include "data/repositories/knowledge_source_repository.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/database/source_search_view_model.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;

namespace {

const QString kSourceSearchTypes = KnowledgeSourceService::kSourceTypesPath;
const QString kSourceSearch = KnowledgeSourceService::kSearchPath;
const QString kImport = KnowledgeSourceService::kImportPath;
const QString kCompanies = KnowledgeSourceService::kCompanySearchPath;

// Runs a task nobody waits for.
template<typename T>
void startTask(QCoro::Task<T> task)
{
    // The parameter keeps the task alive inside the coroutine frame; a capture would end with the
    // lambda object at the end of this statement.
    [](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task));
}

// A successful reply has state 1 and one imported source. Failures in these tests are state 0 with
// a "msg" text.
Json importReply(const QString &id)
{
    return Json{{"state", 1}, {"data", Json::array({Json{{"source_id", toStdString(id)}, {"source_title", "导入"}}})}};
}

// Keeps the order of the sources, so comparing the lists also checks their order.
QStringList resultIds(const QList<KnowledgeSource> &sources)
{
    QStringList out;
    for (const KnowledgeSource &s : sources)
        out << s.id;
    return out;
}

struct SourceSearchFixture
{
    testing::KnowledgeRequests requests;
    // Declared after the requests it sends to and before the view model that holds its address;
    // this order also makes the view model go first on destruction.
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
    SourceSearchViewModel vm{&repository, QStringLiteral("201"), QStringLiteral("600519")};
    QList<int> asked;
    bool allow = true;

    SourceSearchFixture()
    {
        // Notes the count even when it then refuses, so `asked` shows every question put to the
        // guard. The limit of 5 applies besides `allow`.
        vm.setReferenceGuard([this](int count) {
            asked << count;
            return allow && count <= 5;
        });
        // Shortens the pause after an edit so that the company field test can wait it out quickly.
        vm.setCompanyDebounce(std::chrono::milliseconds(20));
    }

    // A web search with `count` results of the total.
    void searched(int count, qint64 total, const QString &query = QStringLiteral("年报"))
    {
        vm.setQueryText(query);
        startTask(vm.search());
        requests.replyLast(sourcePage(QStringLiteral("r"), 1, count, total));
        QTRY_VERIFY(!vm.searching());
    }

    // Loads five categories and then switches the mode. Two of them, "0" and "5", are not offered
    // for a search, which leaves "3", "2" and "6" in reply order.
    void databaseMode()
    {
        startTask(vm.loadSourceTypes());
        requests.replyLast(categoriesReply(Json::parse(R"([{"name":"超级图表","value":0},{"name":"研报","value":3},
            {"name":"公告","value":2},{"name":"我的来源","value":5},{"name":"互动易","value":6}])")));
        QTRY_VERIFY(!vm.loadingTypes());
        vm.selectMode(SourceSearchMode::Database);
    }
};

} // namespace

class TstSourceSearchViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { ToastController::instance().reset(); }

    void blankQueryInWebModeSendsNothing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  \t ";
    }
    void blankQueryInWebModeSendsNothing()
    {
        QFETCH(QString, query);
        SourceSearchFixture f;
        f.vm.setQueryText(query);
        QVERIFY(!f.vm.canSearch());
        startTask(f.vm.search());
        // Both ways to start a search are tried, as each must hold back on a blank query.
        f.vm.requestSearch();
        QCOMPARE(f.requests.count(), 0);
        QVERIFY(!f.vm.searching());
    }

    void webSearchSendsTheFixedCategory()
    {
        SourceSearchFixture f;
        f.vm.setQueryText(QStringLiteral(" 年报 "));
        startTask(f.vm.search());
        QVERIFY(f.vm.searching());
        QCOMPARE(f.requests.last().path, kSourceSearch);
        // The query is sent trimmed, without the spaces typed around it.
        QCOMPARE(f.requests.param(0, "query"), QStringLiteral("年报"));
        QCOMPARE(f.requests.param(0, "search_type"), QStringLiteral("1"));
        QCOMPARE(f.requests.param(0, "type"), QStringLiteral("2"));
        QCOMPARE(f.requests.param(0, "page"), QStringLiteral("1"));
        // The stock code 600519 given to the view model is not used as a company filter of its own
        // accord.
        QVERIFY(!f.requests.at(0).params.contains("companyCode"));
    }

    // Categories: never "0" or "5"; "2" first when offered.
    void categoriesAndDatabaseSearch()
    {
        SourceSearchFixture f;
        f.databaseMode();
        QCOMPARE(f.vm.typeKeys(), (QStringList{"3", "2", "6"}));
        // "2" is chosen although "3" stands before it in the list.
        QCOMPARE(f.vm.selectedTypeKey(), QStringLiteral("2"));

        // A company alone is enough in database mode; choosing it searches.
        startTask(f.vm.searchCompanies(QStringLiteral("云岭")));
        f.requests.replyLast(Json::parse(R"({"state":1,"data":[{"stock_code":"000001","stock_name":"云岭银行"}]})"));
        QTRY_COMPARE(f.vm.companyNames(), QStringList{"云岭银行"});
        // Request indexes start at 0, so the count before an action is also the index of the
        // request it sends.
        const qsizetype before = f.requests.count();
        f.vm.chooseCompany(0);
        QTRY_COMPARE(f.requests.count(), before + 1);
        QCOMPARE(f.requests.last().path, kSourceSearch);
        QCOMPARE(f.requests.param(before, "companyCode"), QStringLiteral("000001"));
        QCOMPARE(f.requests.param(before, "search_type"), QStringLiteral("2"));
        QCOMPARE(f.requests.param(before, "type"), QStringLiteral("2"));
        QCOMPARE(f.requests.param(before, "query"), QString());
        // Choosing a company closes the suggestion list.
        QVERIFY(f.vm.companyNames().isEmpty());

        // Clearing the company with a blank query searches nothing.
        f.requests.replyLast(sourcePage(QStringLiteral("d"), 1, 3, 3));
        QTRY_VERIFY(!f.vm.searching());
        // Now neither query nor company is left to search for. The old results belong to the
        // dropped filter, so they go as well and the state is back to "not searched".
        f.vm.clearCompany();
        QCOMPARE(f.requests.count(), before + 1);
        QVERIFY(!f.vm.hasSearched());
        QVERIFY(f.vm.results().isEmpty());
    }

    void noCategoryTwoSelectsTheFirst()
    {
        SourceSearchFixture f;
        startTask(f.vm.loadSourceTypes());
        // "5" is filtered out first, so "3" is the first category left to choose.
        f.requests.replyLast(categoriesReply(Json::parse(R"([{"name":"我的来源","value":5},{"name":"研报","value":3}])")));
        QTRY_VERIFY(!f.vm.loadingTypes());
        QCOMPARE(f.vm.selectedTypeKey(), QStringLiteral("3"));
    }

    void categoryFailureIsShown()
    {
        SourceSearchFixture f;
        startTask(f.vm.loadSourceTypes());
        f.requests.replyLast(Json{{"state", 0}, {"msg", "类型失败"}});
        QTRY_VERIFY(!f.vm.loadingTypes());
        QCOMPARE(f.vm.errorMessage(), QStringLiteral("类型失败"));
        QVERIFY(f.vm.typeKeys().isEmpty());
    }

    void pagingEnds_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("noMore");
        // A total of 0 says nothing about the end, so the page size of 20 decides: a full page may
        // have a successor, 19 items may not. With a real total the loaded count is compared, 20
        // of 20 ending the list and 20 of 45 not. An empty page ends it whatever the total says,
        // or loading would go on for ever.
        QTest::newRow("total 0, a full page") << 20 << qint64(0) << false;
        QTest::newRow("total 0, 19 items") << 19 << qint64(0) << true;
        QTest::newRow("total reached") << 20 << qint64(20) << true;
        QTest::newRow("total above") << 20 << qint64(45) << false;
        QTest::newRow("empty page") << 0 << qint64(45) << true;
    }
    void pagingEnds()
    {
        QFETCH(int, count);
        QFETCH(qint64, total);
        QFETCH(bool, noMore);
        SourceSearchFixture f;
        f.searched(count, total);
        QCOMPARE(f.vm.noMore(), noMore);
        QVERIFY(f.vm.hasSearched());
        QCOMPARE(f.vm.resultsModel()->count(), count);
    }

    void furtherPagesDropDuplicatesAndAdvance()
    {
        SourceSearchFixture f;
        f.searched(20, 0);
        startTask(f.vm.loadMore());
        startTask(f.vm.loadMore()); // ignored while one loads
        // One request from the search and one from the first loadMore; the second call adds none.
        QCOMPARE(f.requests.count(), 2);
        QCOMPARE(f.requests.param(1, "page"), QStringLiteral("2"));
        QCOMPARE(f.requests.param(1, "query"), QStringLiteral("年报"));
        // Every item already loaded: nothing added, the page still advances.
        f.requests.replyLast(sourcePage(QStringLiteral("r"), 1, 20, 0));
        QTRY_VERIFY(!f.vm.loadingMore());
        QCOMPARE(f.vm.results().size(), 20);
        QCOMPARE(f.vm.currentPage(), 2);
        // The end is judged by the 20 items received, not by the 0 that were new.
        QVERIFY(!f.vm.noMore());

        // A failed page keeps the list open for another try of the same page.
        startTask(f.vm.loadMore());
        // The failed page 3 does not advance currentPage, so the next try asks for page 3 again.
        QCOMPARE(f.requests.param(2, "page"), QStringLiteral("3"));
        f.requests.replyLast(Json{{"state", 0}, {"msg", "页失败"}});
        QTRY_VERIFY(!f.vm.loadingMore());
        QCOMPARE(f.vm.loadMoreErrorMessage(), QStringLiteral("页失败"));
        // The failure has its own message, so the results already shown are not replaced by an
        // error for the whole list.
        QVERIFY(f.vm.errorMessage().isEmpty());
        startTask(f.vm.loadMore());
        QCOMPARE(f.requests.param(3, "page"), QStringLiteral("3"));
        Json page = sourcePage(QStringLiteral("s"), 1, 5, 0);
        // The page repeats its own first item, so 6 arrive and 5 are added: 20 + 5 = 25. Six is
        // less than a full page, which ends the list.
        page["data"].push_back(page["data"][0]);
        f.requests.replyLast(page);
        QTRY_VERIFY(!f.vm.loadingMore());
        QCOMPARE(f.vm.results().size(), 25);
        QVERIFY(f.vm.noMore());
        QVERIFY(f.vm.loadMoreErrorMessage().isEmpty());
    }

    // A new search cancels the one in flight; its late reply changes nothing.
    void newSearchDropsTheOlderOne()
    {
        SourceSearchFixture f;
        f.searched(3, 3);
        QVERIFY(f.vm.toggleResultAt(0, true));
        f.vm.setQueryText(QStringLiteral("季报"));
        startTask(f.vm.search());
        // Ticks are dropped when the new search starts, not when its reply arrives.
        QCOMPARE(f.vm.selectedCount(), 0);
        startTask(f.vm.search());
        // Index 0 is the finished first search, 1 the one overtaken here and 2 the one that gets
        // the reply.
        QVERIFY(f.requests.at(1).cancelled);
        f.requests.reply(2, sourcePage(QStringLiteral("n"), 1, 2, 2));
        QTRY_VERIFY(!f.vm.searching());
        QCOMPARE(resultIds(f.vm.results()), (QStringList{"n1", "n2"}));

        f.vm.selectMode(SourceSearchMode::Database);
        QVERIFY(!f.vm.hasSearched());
        QVERIFY(f.vm.results().isEmpty());
    }

    void searchFailureGoesToTheState()
    {
        SourceSearchFixture f;
        f.vm.setQueryText(QStringLiteral("年报"));
        startTask(f.vm.search());
        // An empty "msg" makes the repository's own text appear instead.
        f.requests.replyLast(Json{{"state", 0}, {"msg", ""}});
        QTRY_VERIFY(!f.vm.searching());
        QCOMPARE(f.vm.errorMessage(), KnowledgeSourceRepository::kSearchFailed);
        QVERIFY(f.vm.hasSearched());
        // A failed search also closes paging, since there is no first page to continue from.
        QVERIFY(f.vm.noMore());
    }

    // Ticks ask the guard with the size after the change; unticks never ask.
    void ticksGoThroughTheGuard()
    {
        SourceSearchFixture f;
        f.searched(20, 40);
        QVERIFY(f.vm.toggleResultAt(0, true));
        // Ticking a ticked row again succeeds and asks with 1, because the size after the change
        // is still 1.
        QVERIFY(f.vm.toggleResultAt(0, true));
        QCOMPARE(f.asked, (QList<int>{1, 1}));
        f.allow = false;
        QVERIFY(!f.vm.toggleResultAt(1, true));
        QCOMPARE(f.vm.selectedCount(), 1);
        QVERIFY(f.vm.toggleResultAt(0, false));
        // The third question was the refused tick, with 2; the untick after it added none.
        QCOMPARE(f.asked.size(), 3);
        QCOMPARE(f.vm.selectedCount(), 0);

        // Select-all asks for the union of ticked and loaded: 20, over the limit.
        f.allow = true;
        QVERIFY(f.vm.toggleResultAt(3, true));
        // One tick plus 20 loaded rows that include it make 20, not 21. The guard refuses as a
        // whole, so the one earlier tick stays and no part of the rest is added.
        QVERIFY(!f.vm.toggleAllLoadedChecked(true));
        QCOMPARE(f.asked.last(), 20);
        QCOMPARE(f.vm.selectedCount(), 1);
        QVERIFY(!f.vm.isAllLoadedSelected());
        QVERIFY(f.vm.toggleAllLoadedChecked(false));
        QCOMPARE(f.vm.selectedCount(), 0);
        QCOMPARE(f.asked.last(), 20);
    }

    void selectAllWithinTheLimit()
    {
        SourceSearchFixture f;
        f.searched(4, 4);
        QVERIFY(f.vm.toggleAllLoadedChecked(true));
        QCOMPARE(f.asked.last(), 4);
        QVERIFY(f.vm.isAllLoadedSelected());
        // The list model must report the tick too, as rows take their state from this role.
        QCOMPARE(f.vm.resultsModel()->data(f.vm.resultsModel()->index(2), SourceSearchResultListModel::SelectedRole),
                 QVariant(true));
    }

    void importWithNothingSelectedSendsNothing()
    {
        SourceSearchFixture f;
        f.searched(2, 2);
        const qsizetype before = f.requests.count();
        // Filled with one source and 9 failures on purpose, so the checks below can only pass if
        // importSelected really returned an empty result.
        KnowledgeSourceImportResult result{{KnowledgeSource{}}, 9};
        bool done = false;
        // The coroutine holds references to locals of the test, so the wait for `done` must come
        // before they go out of scope.
        [](SourceSearchViewModel &vm, KnowledgeSourceImportResult &out, bool &d) -> QCoro::Task<void> {
            out = co_await vm.importSelected();
            d = true;
        }(f.vm, result, done);
        QTRY_VERIFY(done);
        QVERIFY(result.sources.isEmpty());
        QCOMPARE(result.failedCount, 0);
        QCOMPARE(f.requests.count(), before);
    }

    // Three ticked, one fails: imported one after the other in tick order;
    // the page closes with two and reports the one.
    void threeImportsOneFailure()
    {
        SourceSearchFixture f;
        f.searched(5, 5);
        // Rows 2, 0 and 4 are ticked in this order, so the imports must run as r3, r1, r5 and not
        // in list order.
        QVERIFY(f.vm.toggleResultAt(2, true));
        QVERIFY(f.vm.toggleResultAt(0, true));
        QVERIFY(f.vm.toggleResultAt(4, true));
        QSignalSpy closing(&f.vm, &SourceSearchViewModel::closeRequested);
        const qsizetype first = f.requests.count();
        f.vm.askAi();
        QVERIFY(f.vm.busy());
        QVERIFY(f.vm.importing());
        // Only the first import is out; the next one waits for its reply.
        QCOMPARE(f.requests.count(), first + 1);
        QCOMPARE(f.requests.last().path, kImport);
        QCOMPARE(f.requests.at(first).params.value("result_ids", Json()).dump(), std::string(R"(["r3"])"));
        QCOMPARE(f.requests.param(first, "search_type"), QStringLiteral("1"));
        QCOMPARE(f.requests.param(first, "agent_id"), QStringLiteral("201"));
        // The body is frozen meanwhile: no ticks, no second import.
        QVERIFY(!f.vm.toggleResultAt(1, true));
        f.vm.askAi();
        QCOMPARE(f.requests.count(), first + 1);

        f.requests.replyLast(importReply(QStringLiteral("k3")));
        QTRY_COMPARE(f.requests.count(), first + 2);
        QCOMPARE(f.requests.at(first + 1).params.value("result_ids", Json()).dump(), std::string(R"(["r1"])"));
        // A failed import does not stop the row: r5 is still sent after it.
        f.requests.replyLast(Json{{"state", 0}, {"msg", "导入失败了"}});
        QTRY_COMPARE(f.requests.count(), first + 3);
        QCOMPARE(f.requests.at(first + 2).params.value("result_ids", Json()).dump(), std::string(R"(["r5"])"));
        f.requests.replyLast(importReply(QStringLiteral("k5")));
        QTRY_COMPARE(closing.count(), 1);

        // The signal carries the result: two sources in import order and one counted failure.
        const auto result = closing.at(0).at(0).value<KnowledgeSourceImportResult>();
        QCOMPARE(resultIds(result.sources), (QStringList{"k3", "k5"}));
        QCOMPARE(result.failedCount, 1);
        QCOMPARE(test::shownToasts(),
                 QStringList{test::toastText(ToastController::Kind::Warning, QStringLiteral("1 条来源导入失败，已引用其余来源"))});
        // Still frozen while the page closes.
        QVERIFY(f.vm.busy());
    }

    void totalImportFailureKeepsThePage()
    {
        SourceSearchFixture f;
        f.searched(2, 2);
        QVERIFY(f.vm.toggleResultAt(0, true));
        QSignalSpy closing(&f.vm, &SourceSearchViewModel::closeRequested);
        f.vm.askAi();
        f.requests.replyLast(Json{{"state", 0}, {"msg", "失败"}});
        QTRY_VERIFY(!f.vm.busy());
        // With nothing imported there is nothing to hand over, so the page stays open. The tick is
        // kept and busy() drops, so the user can try again at once.
        QCOMPARE(closing.count(), 0);
        QCOMPARE(f.vm.selectedCount(), 1);
        QCOMPARE(test::shownToasts(),
                 QStringList{test::toastText(ToastController::Kind::Error, QStringLiteral("来源导入失败，请稍后重试"))});
    }

    // Suggestions 300 ms (here 20) after the last edit, none while composing;
    // editing a chosen company drops the filter at once.
    void companyFieldDebounce()
    {
        SourceSearchFixture f;
        f.databaseMode();
        // The second argument marks text still being composed in an input method. The 60 ms wait
        // is three times the pause, enough for a wrongly sent request to show.
        f.vm.companyTextEdited(QStringLiteral("yun"), true);
        QTest::qWait(60);
        QCOMPARE(f.requests.countTo(kCompanies), 0);
        f.vm.companyTextEdited(QStringLiteral("云"), false);
        // This edit restarts the pause, so a single request goes out and carries the last text.
        f.vm.companyTextEdited(QStringLiteral("云岭"), false);
        QTRY_COMPARE(f.requests.countTo(kCompanies), 1);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "keywords"), QStringLiteral("云岭"));
        // Waits once more to be sure that the first edit's pause does not fire late.
        QTest::qWait(60);
        QCOMPARE(f.requests.countTo(kCompanies), 1);
        f.requests.replyLast(Json::parse(R"({"state":1,"data":[{"stock_code":"000001","stock_name":"云岭银行"}]})"));
        QTRY_VERIFY(!f.vm.loadingCompanies());

        f.vm.setQueryText(QStringLiteral("年报"));
        f.vm.chooseCompany(0);
        QVERIFY(f.vm.hasSelectedCompany());
        // Counted after the choice, which itself starts a search, so only the search caused by the
        // next edit makes a difference.
        const qsizetype searches = f.requests.countTo(kSourceSearch);
        f.vm.companyTextEdited(QStringLiteral("云岭银"), false);
        QVERIFY(!f.vm.hasSelectedCompany());
        // The query is not blank: the cleared filter searches again at once.
        QCOMPARE(f.requests.countTo(kSourceSearch), searches + 1);
        QVERIFY(!f.requests.last().params.contains("companyCode"));
    }

    void laterCompanyRepliesWin()
    {
        SourceSearchFixture f;
        f.databaseMode();
        startTask(f.vm.searchCompanies(QStringLiteral("a")));
        // Keeps the index of the first request, since replyLast will reach only the newer one.
        const qsizetype older = f.requests.count() - 1;
        startTask(f.vm.searchCompanies(QStringLiteral("b")));
        f.requests.replyLast(Json::parse(R"({"state":1,"data":[{"stock_code":"2","stock_name":"新"}]})"));
        QTRY_VERIFY(!f.vm.loadingCompanies());
        // The older reply arrives last on purpose. After time for it to be handled, the names must
        // still come from the newer request.
        f.requests.reply(older, Json::parse(R"({"state":1,"data":[{"stock_code":"1","stock_name":"旧"}]})"));
        QTest::qWait(10);
        QCOMPARE(f.vm.companyNames(), QStringList{"新"});
    }
};

TVR_TEST_GUILESS_MAIN(TstSourceSearchViewModel)
#include "tst_source_search_view_model.moc"
