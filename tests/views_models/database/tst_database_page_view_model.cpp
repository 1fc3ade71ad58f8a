/*
 * Checks the database page's controller on top of a working view model and repository, where only
 * the HTTP replies come from the test. Activation starts the load, which asks for the categories
 * and then for the first list page. Typed text goes through a debounce timer, submitted text is
 * searched without it, and scroll positions ask for further pages. After loaded() exactly two
 * requests have been sent, so the counts in the tests that use it go on from two. Effects may
 * arrive through the event loop: the tests wait for them with QTRY macros, and use a short qWait
 * before checking that nothing was sent.
 */
#include "data/repositories/knowledge_source_repository.h"
#include "support/test_main.h"
#include "views_models/database/database_page_view_model.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_requests.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;

namespace {

const QString kPageTypes = KnowledgeSourceService::kSourceTypesPath;
const QString kPageList = KnowledgeSourceService::kSourcesPath;
const QString kPageSearch = KnowledgeSourceService::kSearchPath;

// The numeric values are looked up as text keys, so value 5 is the category with key "5".
const Json kPageCategories = Json::parse(R"([
    {"name":"公告","value":2},
    {"name":"我的来源","value":5},
    {"name":"互动易","value":6}])");

// The page's controller over a database view model whose requests the test answers.
struct PageControllerFixture
{
    // The order of these members matters. The repository is built from requests, and vm points to
    // the repository; destruction runs in reverse, so the controller goes first and requests last.
    testing::KnowledgeRequests requests;
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
    DatabaseViewModel vm{&repository, QStringLiteral("600519"), QStringLiteral("201")};
    DatabasePageViewModel controller;

    PageControllerFixture()
    {
        // Short enough for the 40 and 60 ms waits in the tests to outlast a pending search.
        controller.setDebounceInterval(20);
        controller.setStockCode(QStringLiteral("600519"));
        controller.setViewModel(&vm);
    }

    // Active, categories and the first page of announcements answered.
    void loaded(int firstPageCount = 20, int total = 45)
    {
        // The list is requested only after the categories were answered, so the replies have to be
        // given in this order. With the default arguments 20 of 45 sources are then loaded, which
        // leaves more pages to ask for.
        controller.setActive(true);
        QTRY_COMPARE(requests.count(), 1);
        QCOMPARE(requests.last().path, kPageTypes);
        requests.replyLast(categoriesReply(kPageCategories));
        QTRY_COMPARE(requests.count(), 2);
        QCOMPARE(requests.last().path, kPageList);
        requests.replyLast(sourcePage(QStringLiteral("a"), 1, firstPageCount, total));
        QTRY_VERIFY(!vm.loadingSources());
    }
};

} // namespace

class TstDatabasePageViewModel : public QObject
{
    Q_OBJECT

private slots:
    // An inactive tab neither loads nor follows the company; once current it does both, once.
    void inactivePageSendsNothing()
    {
        PageControllerFixture f;
        f.controller.setStockCode(QStringLiteral("000001"));
        f.controller.searchSubmitted(QStringLiteral("年报"), false);
        // Twice the debounce interval, so a search that was merely delayed would be counted too.
        QTest::qWait(40);
        QCOMPARE(f.requests.count(), 0);
        QCOMPARE(f.vm.stockCode(), QStringLiteral("600519"));
        QVERIFY(!f.vm.loadRequested());

        f.controller.setActive(true);
        QTRY_COMPARE(f.vm.stockCode(), QStringLiteral("000001"));
        QTRY_VERIFY(f.vm.loadRequested());
        QTRY_VERIFY(f.requests.countTo(kPageTypes) >= 1);
        // Gives follow-up requests time to go out, so that `sent` is a settled count to compare
        // the second activation with.
        QTest::qWait(10);
        // Shown again: the load was asked for already.
        const qsizetype sent = f.requests.count();
        f.controller.setActive(false);
        f.controller.setActive(true);
        QTest::qWait(10);
        QCOMPARE(f.requests.count(), sent);
    }

    void onlyTheLatestStockCodeIsApplied()
    {
        PageControllerFixture f;
        f.controller.setActive(true);
        // Collects the codes in the order the view model announces them, leaving out repeats in a
        // row. Checking only the final code would miss a first code that was applied for a moment
        // and then replaced.
        QStringList seen;
        QObject::connect(&f.vm, &DatabaseViewModel::changed, &f.vm, [&] {
            if (seen.isEmpty() || seen.last() != f.vm.stockCode())
                seen << f.vm.stockCode();
        });
        f.controller.setStockCode(QStringLiteral("000001"));
        f.controller.setStockCode(QStringLiteral("000002"));
        QTRY_COMPARE(f.vm.stockCode(), QStringLiteral("000002"));
        QTest::qWait(10);
        QVERIFY2(!seen.contains(QStringLiteral("000001")), qPrintable(seen.join(',')));
    }

    // Each tab has its label and request key; the current one carries its chosen child.
    void categoriesCarryLabelsAndRequestKeys()
    {
        PageControllerFixture f;
        f.controller.setActive(true);
        QTRY_COMPARE(f.requests.count(), 1);
        // Only the first category has children, so both kinds of tab are covered: one that can
        // carry a chosen child and one whose request key is simply its own key.
        f.requests.replyLast(categoriesReply(Json::parse(R"([
            {"name":"公告","value":2,"children":[{"name":"定期报告","value":21},{"name":"临时公告","value":22}]},
            {"name":"我的来源","value":5}])")));
        const FilterCategoryListModel *categories = f.controller.categories();
        QTRY_VERIFY(categories->indexOf(QStringLiteral("5")) >= 0);
        const int announcements = categories->indexOf(QStringLiteral("2"));
        const int own = categories->indexOf(QStringLiteral("5"));
        // indexOf gives a negative number for an unknown key, so the index is checked before at()
        // uses it.
        QVERIFY(announcements >= 0);
        QVERIFY(announcements < own);
        QCOMPARE(categories->at(announcements).label, QStringLiteral("公告"));
        QCOMPARE(categories->at(own).label, QStringLiteral("我的来源"));
        QCOMPARE(categories->at(own).requestKey, QStringLiteral("5"));
        // The selection is one of the tabs, and its request key is the one its page lists.
        const int selected = categories->indexOf(f.controller.selectedCategoryKey());
        QVERIFY(selected >= 0);
        QCOMPARE(categories->at(selected).requestKey, f.controller.selectedRequestKey());
    }

    void composingSendsNothing()
    {
        PageControllerFixture f;
        f.loaded();
        const qsizetype before = f.requests.count();
        // The same text is sent twice, first as finished input and then as composing, so only the
        // composing flag can be what drops the pending search.
        f.controller.searchTextEdited(QStringLiteral("年"), false);
        QVERIFY(f.controller.searchPending());
        // The input method starts composing: the pending search is dropped.
        f.controller.searchTextEdited(QStringLiteral("年"), true);
        QVERIFY(!f.controller.searchPending());
        // Enter during composition belongs to the input method and must not search. The 60 ms wait
        // that follows is three times the debounce interval, so a delayed search would show up as
        // well.
        f.controller.searchSubmitted(QStringLiteral("年"), true);
        QTest::qWait(60);
        QCOMPARE(f.requests.count(), before);

        // Once composition has ended, the finished text is searched after the debounce, and
        // exactly one search goes out for it.
        f.controller.searchTextEdited(QStringLiteral("年报"), false);
        QTRY_COMPARE(f.requests.countTo(kPageSearch), 1);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "query"), QStringLiteral("年报"));
    }

    void enterSearchesAtOnce()
    {
        PageControllerFixture f;
        f.loaded();
        // A minute is far longer than QTRY_COMPARE waits by default, so the search seen below can
        // only come from the submit and not from the timer.
        f.controller.setDebounceInterval(60'000);
        f.controller.searchTextEdited(QStringLiteral("年"), false);
        f.controller.searchSubmitted(QStringLiteral("年报"), false);
        QVERIFY(!f.controller.searchPending());
        QTRY_COMPARE(f.requests.countTo(kPageSearch), 1);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "query"), QStringLiteral("年报"));
    }

    // A notification for something else (a page arriving) neither wipes the
    // field nor drops the search being typed.
    void typingSurvivesANotification()
    {
        PageControllerFixture f;
        f.loaded();
        QSignalSpy fieldWrites(&f.controller, &DatabasePageViewModel::fieldTextRequested);
        // Keeps the typed search pending for the whole test, so searchPending() can turn false
        // only if something drops it.
        f.controller.setDebounceInterval(60'000);
        f.controller.searchTextEdited(QStringLiteral("年"), false);
        // 900 of 1000 leaves 100 px, which is within the paging distance, so the third request is
        // for page 2. The reply below brings a21 to a40 of 45.
        f.controller.handleScroll(f.vm.selectedTypeKey(), 900, 1000);
        QTRY_COMPARE(f.requests.count(), 3);
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 21, 20, 45));
        QTRY_VERIFY(!f.vm.loadingMore());
        QCOMPARE(fieldWrites.size(), 0);
        QCOMPARE(f.controller.fieldText(), QStringLiteral("年"));
        QVERIFY(f.controller.searchPending());
    }

    // A query the view model changed by itself reaches the field and drops what was pending.
    void queryChangedByTheViewModelReachesTheField()
    {
        PageControllerFixture f;
        f.loaded();
        f.controller.searchSubmitted(QStringLiteral("年报"), false);
        QTRY_COMPARE(f.requests.countTo(kPageSearch), 1);
        f.controller.searchTextEdited(QStringLiteral("年报季"), false);
        // Created after the submit, so it counts only the field writes caused by the steps that
        // follow.
        QSignalSpy fieldWrites(&f.controller, &DatabasePageViewModel::fieldTextRequested);
        // Raised before the last edit, so that edit is still pending when the view model changes
        // its query.
        f.controller.setDebounceInterval(60'000);
        f.controller.searchTextEdited(QStringLiteral("年报季度"), false);
        // Goes to the view model directly, past the controller, which therefore has to notice the
        // new query and pass it on to the field.
        f.vm.requestSearch(QString());
        QTRY_COMPARE(fieldWrites.size(), 1);
        QCOMPARE(fieldWrites.first().first().toString(), QString());
        QVERIFY(!f.controller.searchPending());
    }

    void emptySearchResultNamesTheQuery()
    {
        PageControllerFixture f;
        f.loaded();
        // The text depends on the query and not on the list: 20 sources are loaded here, and it is
        // still the general wording.
        QCOMPARE(f.controller.emptyText(), QStringLiteral("暂无数据"));
        f.controller.searchSubmitted(QStringLiteral("年报"), false);
        QTRY_COMPARE(f.requests.countTo(kPageSearch), 1);
        // The search is still unanswered at this point, which is what makes the loading state
        // visible before the empty reply ends it.
        QTRY_VERIFY(f.controller.searchLoading());
        f.requests.replyLast(Json{{"state", 1}, {"total", 0}, {"data", Json::array()}});
        QTRY_COMPARE(f.controller.listState(), int(DatabasePageViewModel::Empty));
        QCOMPARE(f.controller.emptyText(), QStringLiteral("未找到“年报”相关数据"));
        QVERIFY(!f.controller.searchLoading());
    }

    void clearWithNothingToClearDoesNothing()
    {
        PageControllerFixture f;
        f.loaded();
        QSignalSpy fieldWrites(&f.controller, &DatabasePageViewModel::fieldTextRequested);
        // With no query and no typed text, clearing must neither write to the field nor load the
        // list again, so the count stays at the two requests of loaded().
        f.controller.clearSearch(QString());
        QTest::qWait(10);
        QCOMPARE(fieldWrites.size(), 0);
        QCOMPARE(f.requests.count(), 2);
    }

    void pagingWithin160px_data()
    {
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<bool>("pages");
        // The tests pass 1000 as the end of the list. 839 leaves 161 px and does not page, 840
        // leaves 160 px and does, so the limit itself is included.
        QTest::newRow("far from the end") << qreal(600) << false;
        QTest::newRow("161 px before the end") << qreal(839) << false;
        QTest::newRow("160 px before the end") << qreal(840) << true;
        QTest::newRow("at the end") << qreal(1000) << true;
    }
    void pagingWithin160px()
    {
        QFETCH(qreal, contentY);
        QFETCH(bool, pages);
        PageControllerFixture f;
        f.loaded();
        f.controller.handleScroll(f.vm.selectedTypeKey(), contentY, 1000);
        if (!pages) {
            QTest::qWait(5);
            QCOMPARE(f.requests.count(), 2);
            return;
        }
        QTRY_COMPARE(f.requests.count(), 3);
        // Index 2 is the third request, after the categories and the first page.
        QCOMPARE(f.requests.param(2, "page"), QStringLiteral("2"));
        // While that page loads, scrolling further starts nothing; another category's list never pages.
        f.controller.handleScroll(f.vm.selectedTypeKey(), 1000, 1000);
        f.controller.handleScroll(QStringLiteral("6"), 1000, 1000);
        QTest::qWait(5);
        QCOMPARE(f.requests.count(), 3);
    }

    // The first load shows its spinner from the start, through the category
    // request, until the list's first reply; "暂无数据" only for an empty reply,
    // the error for a failed one.
    void firstLoadIsLoadingUntilTheFirstReply_data()
    {
        QTest::addColumn<bool>("categoriesFail");
        QTest::addColumn<QString>("listReply");
        QTest::addColumn<int>("state");
        QTest::newRow("empty") << false << R"({"state":1,"total":0,"data":[]})" << int(DatabasePageViewModel::Empty);
        // A failed category request does not hold up the list, which is requested all the same and
        // decides the final state alone.
        QTest::newRow("categories failed, empty")
            << true << R"({"state":1,"total":0,"data":[]})" << int(DatabasePageViewModel::Empty);
        QTest::newRow("failed") << false << R"({"state":0,"msg":"服务繁忙"})" << int(DatabasePageViewModel::Error);
    }
    void firstLoadIsLoadingUntilTheFirstReply()
    {
        QFETCH(bool, categoriesFail);
        QFETCH(QString, listReply);
        QFETCH(int, state);
        PageControllerFixture f;
        // Already loading before activation, when no request exists yet, so the page never opens
        // on the empty text.
        QCOMPARE(f.controller.listState(), int(DatabasePageViewModel::Loading));
        f.controller.setActive(true);
        QTRY_COMPARE(f.requests.count(), 1);
        QCOMPARE(f.controller.listState(), int(DatabasePageViewModel::Loading));
        f.requests.replyLast(categoriesFail ? Json{{"state", 0}, {"msg", "服务繁忙"}} : categoriesReply(kPageCategories));
        QTRY_COMPARE(f.requests.count(), 2);
        QCOMPARE(f.requests.last().path, kPageList);
        QCOMPARE(f.controller.listState(), int(DatabasePageViewModel::Loading));
        f.requests.replyLast(Json::parse(listReply.toStdString()));
        QTRY_VERIFY(!f.vm.loadingSources());
        QCOMPARE(f.controller.listState(), state);
    }

    void firstPageLoadingBlocksPaging()
    {
        PageControllerFixture f;
        f.controller.setActive(true);
        QTRY_COMPARE(f.requests.count(), 1);
        f.requests.replyLast(categoriesReply(kPageCategories));
        QTRY_COMPARE(f.requests.count(), 2);
        QCOMPARE(f.controller.listState(), int(DatabasePageViewModel::Loading));
        // The position is at the very end of the list, so only the running first load can be what
        // holds paging back.
        f.controller.handleScroll(f.vm.selectedTypeKey(), 1000, 1000);
        QTest::qWait(5);
        QCOMPARE(f.requests.count(), 2);
    }

    void footerFollowsTheList()
    {
        PageControllerFixture f;
        // 20 of 25 sources are loaded, so a single page of 5 completes the list.
        f.loaded(20, 25);
        // The footer stays blank while more sources exist but none are being loaded. It then shows
        // the loading text during page 2 and the end text once all 25 are there.
        QCOMPARE(f.controller.footerText(), QString());
        f.controller.handleScroll(f.vm.selectedTypeKey(), 1000, 1000);
        QTRY_COMPARE(f.controller.footerText(), QStringLiteral("正在加载更多..."));
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 21, 5, 25));
        QTRY_COMPARE(f.controller.footerText(), QStringLiteral("没有更多了"));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// so its meta-object code has to be compiled in here.
TVR_TEST_GUILESS_MAIN(TstDatabasePageViewModel)
#include "tst_database_page_view_model.moc"
