#include "data/repositories/knowledge_source_repository.h"
#include "support/test_main.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_requests.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;

namespace {

const QString kTypes = KnowledgeSourceService::kSourceTypesPath;
const QString kList = KnowledgeSourceService::kSourcesPath;
const QString kSearch = KnowledgeSourceService::kSearchPath;

// The tab labels equal the built-in ones, so a label check cannot tell whether this reply was
// applied; the two children under value 2 serve for that.
const Json kCategories = Json::parse(R"([
    {"name":"超级图表","value":0},
    {"name":"公告","value":2,"children":[{"name":"定期报告","value":21},{"name":"临时公告","value":22}]},
    {"name":"我的来源","value":5},
    {"name":"互动易","value":6}])");

// Runs a task nobody waits for; `done` turns true when it ends.
struct Running
{
    // Shared pointers, because a Running is copied into the coroutine and also returned to the
    // test; both copies must see the same result.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    std::shared_ptr<QString> failure = std::make_shared<QString>();
};

// QCoro tasks start eagerly, so the given task has already run to its first suspension when it
// gets here, and its request is recorded before start() returns. The lambda takes the task and the
// Running as parameters instead of captures: parameters live in the coroutine frame, while
// captures would die with the temporary lambda at the end of the statement.
template<typename T>
Running start(QCoro::Task<T> task)
{
    Running running;
    [](QCoro::Task<T> t, Running r) -> QCoro::Task<void> {
        try {
            // Only a KnowledgeSourceException is turned into a failure text; any other exception
            // would skip the line that sets done.
            co_await std::move(t);
        } catch (const KnowledgeSourceException &error) {
            *r.failure = error.message();
        }
        *r.done = true;
    }(std::move(task), running);
    return running;
}

KnowledgeSource sourceWithId(const QString &id)
{
    KnowledgeSource s;
    s.id = id;
    s.title = QStringLiteral("来源") + id;
    return s;
}

// Keeps the order of the list, so a comparison checks order as well as content.
QStringList ids(const QList<KnowledgeSource> &sources)
{
    QStringList out;
    for (const KnowledgeSource &s : sources)
        out << s.id;
    return out;
}

QStringList typeLabels(const QList<KnowledgeSourceType> &types)
{
    QStringList out;
    for (const KnowledgeSourceType &t : types)
        out << t.label;
    return out;
}

// Looks through the displayed top-level categories only, so a hidden category or a child is not
// found. A miss aborts the run through qFatal, which does not return; hence there is no return
// value after the loop.
KnowledgeSourceType typeWithKey(const DatabaseViewModel &vm, const QString &key)
{
    for (const KnowledgeSourceType &type : vm.displaySourceTypes()) {
        if (type.key() == key)
            return type;
    }
    qFatal("no such category");
}

// Members are built in declaration order and destroyed in reverse. The repository takes its
// request function from requests, and vm holds a pointer to the repository, so this order must
// stay.
struct Fixture
{
    testing::KnowledgeRequests requests;
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
    DatabaseViewModel vm;

    // The hidden set holds category keys, such as "5", that are left out of the displayed tabs.
    explicit Fixture(QSet<QString> hidden = {})
        : vm(&repository, QStringLiteral("600519"), QStringLiteral("201"), std::move(hidden))
    {
    }

    // Categories loaded; the dashboard's first page answered.
    void loaded()
    {
        start(vm.loadInitial());
        QCOMPARE(requests.last().path, kTypes);
        requests.replyLast(categoriesReply(kCategories));
        // The list request goes out only after the category reply has been handled, so its arrival
        // has to be waited for.
        QTRY_COMPARE(requests.count(), 2);
        QCOMPARE(requests.last().path, kList);
        // The arguments are id prefix, first number, number of sources and reported total: this
        // page holds c1 to c3 of 3.
        requests.replyLast(sourcePage(QStringLiteral("c"), 1, 3, 3));
        QTRY_VERIFY(!vm.loadingSources());
    }
};

} // namespace

// QTest runs each private slot as a test of its own, except that a slot ending in _data fills the
// rows for the slot of the same name without the suffix.
class TstDatabaseViewModel : public QObject
{
    Q_OBJECT

private slots:
    // The built-in tabs are there before a request is sent, and the hidden set filters them as
    // well as the loaded ones.
    void builtInCategoriesUntilLoaded()
    {
        Fixture home;
        QCOMPARE(typeLabels(home.vm.displaySourceTypes()), (QStringList{"超级图表", "公告", "我的来源", "互动易"}));
        Fixture stock({QStringLiteral("5")});
        QCOMPARE(typeLabels(stock.vm.displaySourceTypes()), (QStringList{"超级图表", "公告", "互动易"}));
        QVERIFY(stock.vm.selectedType().isDashboard());
        QCOMPARE(stock.requests.count(), 0);

        start(stock.vm.loadInitial());
        QCOMPARE(stock.requests.param(0, "agent_id"), QStringLiteral("201"));
        // The only category offered has the hidden key 5, so nothing is left to show. The built-in
        // tabs do not come back in this case, unlike after a reply with an empty category array.
        stock.requests.reply(0, categoriesReply(Json::parse(R"([{"name":"我的来源","value":5}])")));
        QTRY_VERIFY(!stock.vm.loadingSourceTypes());
        QVERIFY(stock.vm.displaySourceTypes().isEmpty());
    }

    // The dashboard has key 0. If the reply lacks it, the selection moves to the first visible
    // category and its first child: value 2 with child 21 gives the request key "2,21".
    void loadInitialKeepsOrReplacesTheCurrentCategory_data()
    {
        QTest::addColumn<QByteArray>("categories");
        QTest::addColumn<QString>("requestKey");
        QTest::newRow("dashboard offered") << QByteArray::fromStdString(kCategories.dump()) << "0";
        QTest::newRow("no dashboard: first visible with its first child")
            << QByteArray(R"([{"name":"公告","value":2,"children":[{"name":"定期报告","value":21}]},{"name":"互动易","value":6}])")
            << "2,21";
    }
    void loadInitialKeepsOrReplacesTheCurrentCategory()
    {
        QFETCH(QByteArray, categories);
        QFETCH(QString, requestKey);
        Fixture f;
        QSignalSpy changed(&f.vm, &DatabaseViewModel::changed);
        start(f.vm.loadInitial());
        QVERIFY(f.vm.loadRequested());
        QVERIFY(f.vm.loadingSourceTypes());
        f.requests.reply(0, categoriesReply(Json::parse(categories.toStdString())));
        QTRY_COMPARE(f.requests.count(), 2);
        QCOMPARE(f.vm.selectedType().requestKey(), requestKey);
        QCOMPARE(f.requests.param(1, "type"), requestKey);
        // A lower bound, so extra notifications do not fail the test.
        QVERIFY(changed.count() >= 2);
    }

    // Whatever the categories do, the built-in tabs stay and the dashboard's
    // page is what the list shows, also after a refresh; a refused category
    // list says why until the refresh loads it.
    void dashboardShowsWhateverTheCategoriesDo_data()
    {
        QTest::addColumn<QByteArray>("categories");
        QTest::addColumn<QString>("typesError");
        QTest::newRow("refused") << QByteArray(R"({"state":0,"msg":"知识库暂不可用"})") << "知识库暂不可用";
        // A message of blanks counts as no message, and the default text takes its place.
        QTest::newRow("refused without a message") << QByteArray(R"({"state":0,"msg":" "})") << "来源类型加载失败";
        // State 1 with an empty array is a success, so no error text is expected although no
        // category arrived.
        QTest::newRow("none") << QByteArray(R"({"state":1,"data":[]})") << "";
    }
    void dashboardShowsWhateverTheCategoriesDo()
    {
        QFETCH(QByteArray, categories);
        QFETCH(QString, typesError);
        Fixture f;
        start(f.vm.loadInitial());
        // The rows hold whole replies including their state, so they are not wrapped in
        // categoriesReply().
        f.requests.reply(0, Json::parse(categories.toStdString()));
        QTRY_COMPARE(f.requests.count(), 2);
        QCOMPARE(f.vm.sourceTypesError(), typesError);
        QCOMPARE(f.requests.last().path, kList);
        QCOMPARE(f.requests.param(1, "type"), QStringLiteral("0"));
        f.requests.replyLast(sourcePage(QStringLiteral("c"), 1, 3, 3));
        QTRY_VERIFY(!f.vm.loadingSources());
        QVERIFY(f.vm.errorMessage().isEmpty());
        QCOMPARE(typeLabels(f.vm.displaySourceTypes()), (QStringList{"超级图表", "公告", "我的来源", "互动易"}));
        QCOMPARE(f.vm.sourcesModel()->count(), 3);

        start(f.vm.refresh());
        // After a refused category list, refresh asks for the categories first and for the sources
        // once they arrive. Without such an error it goes straight to the source list.
        if (!typesError.isEmpty()) {
            QCOMPARE(f.requests.last().path, kTypes);
            // The old error is cleared when the refresh starts, before its reply.
            QVERIFY(f.vm.sourceTypesError().isEmpty());
            f.requests.replyLast(categoriesReply(kCategories));
            QTRY_COMPARE(f.requests.last().path, kList);
        }
        QCOMPARE(f.requests.param(f.requests.count() - 1, "type"), QStringLiteral("0"));
        f.requests.replyLast(sourcePage(QStringLiteral("d"), 1, 2, 2));
        QTRY_VERIFY(!f.vm.loadingSources());
        // Two sources, not five: the refreshed page replaces the three older ones.
        QCOMPARE(f.vm.sourcesModel()->count(), 2);
        QVERIFY(f.vm.sourceTypesError().isEmpty());
    }

    // The category row's "重试" asks for the categories alone: the list that
    // loaded stays; with no failure it does nothing.
    void retryingRefusedCategories()
    {
        Fixture f;
        // Nothing has been loaded yet, so there is no failure to retry.
        start(f.vm.retrySourceTypes());
        QCOMPARE(f.requests.count(), 0);
        start(f.vm.loadInitial());
        f.requests.reply(0, Json{{"state", 0}, {"msg", "知识库暂不可用"}});
        QTRY_COMPARE(f.requests.count(), 2);
        f.requests.replyLast(sourcePage(QStringLiteral("c"), 1, 3, 3));
        QTRY_VERIFY(!f.vm.loadingSources());

        start(f.vm.retrySourceTypes());
        QCOMPARE(f.requests.count(), 3);
        QCOMPARE(f.requests.last().path, kTypes);
        QVERIFY(f.vm.loadingSourceTypes());
        // Asked again while the categories load: nothing more is sent.
        start(f.vm.retrySourceTypes());
        QCOMPARE(f.requests.count(), 3);
        f.requests.replyLast(categoriesReply(kCategories));
        QTRY_VERIFY(!f.vm.loadingSourceTypes());
        // Still three requests: the category reply of a retry does not trigger a list request,
        // unlike the one in loadInitial().
        QCOMPARE(f.requests.count(), 3);
        QVERIFY(f.vm.sourceTypesError().isEmpty());
        // The children 21 and 22 come from kCategories, which shows that the retried reply was
        // applied.
        QCOMPARE(f.vm.displaySourceTypes().at(1).children.size(), 2);
        QCOMPARE(f.vm.sourcesModel()->count(), 3);
        // The successful retry cleared the error, so a further retry sends nothing.
        start(f.vm.retrySourceTypes());
        QCOMPARE(f.requests.count(), 3);
    }

    void tabsAndChildren()
    {
        Fixture f;
        f.loaded();
        QStringList labels;
        for (const KnowledgeSourceType &type : f.vm.displaySourceTypes())
            labels << type.label;
        QCOMPARE(labels, (QStringList{"超级图表", "公告", "我的来源", "互动易"}));
        QCOMPARE(f.vm.selectedTypeIndex(), 0);
        QVERIFY(f.vm.childLabels().isEmpty());
        // Selecting a category with children also selects its first child, here 21, and asks for
        // that child's sources.
        f.vm.requestSelectType(1);
        QCOMPARE(f.vm.selectedTypeIndex(), 1);
        QCOMPARE(f.vm.childLabels(), (QStringList{"定期报告", "临时公告"}));
        QCOMPARE(f.vm.selectedChildIndex(), 0);
        f.vm.requestSelectChild(1);
        QCOMPARE(f.vm.selectedChildIndex(), 1);
        QCOMPARE(f.vm.selectedType().requestKey(), QStringLiteral("2,22"));
        // The type parameter joins the parent and child values with a comma.
        QCOMPARE(f.requests.param(f.requests.count() - 1, "type"), QStringLiteral("2,22"));
        // The child before it was asked for but never answered: cancelled.
        QVERIFY(f.requests.at(f.requests.count() - 2).cancelled);
        // Index 9 lies beyond the four tabs; the selection stays as it was.
        f.vm.requestSelectType(9);
        QCOMPARE(f.vm.selectedTypeIndex(), 1);
    }

    // The dashboard is one page whatever total is reported: 20 of 100 sources arrive, noMore() is
    // true all the same, and a further fetch sends nothing.
    void dashboardPageEndsTheList()
    {
        Fixture f;
        start(f.vm.loadInitial());
        f.requests.reply(0, categoriesReply(kCategories));
        QTRY_COMPARE(f.requests.count(), 2);
        f.requests.reply(1, sourcePage(QStringLiteral("c"), 1, 20, 100));
        QTRY_VERIFY(!f.vm.loadingSources());
        QVERIFY(f.vm.noMore());
        QCOMPARE(f.vm.sourcesModel()->count(), 20);
        start(f.vm.fetchSources(false));
        QCOMPARE(f.requests.count(), 2);
    }

    // A positive total ends the list once that many sources are loaded: 20, 40, then 45 of 45. A
    // total of 0 is no usable limit, so even the short page of 5 leaves the list open and only an
    // empty page closes it.
    void pagingByTotal_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::addColumn<QList<bool>>("noMoreAfter");
        QTest::newRow("total 45") << qint64(45) << QList<int>{20, 20, 5} << QList<bool>{false, false, true};
        QTest::newRow("total 0: only an empty page ends")
            << qint64(0) << QList<int>{20, 5, 0} << QList<bool>{false, false, true};
        QTest::newRow("total as reached by a short page") << qint64(25) << QList<int>{20, 5}
                                                          << QList<bool>{false, true};
    }
    void pagingByTotal()
    {
        QFETCH(qint64, total);
        QFETCH(QList<int>, pageSizes);
        QFETCH(QList<bool>, noMoreAfter);
        Fixture f;
        f.loaded();
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("2"))));
        // Number of the next source, counted from 1, so first - 1 sources are loaded. For total 45
        // it runs 1, 21, 41, 46.
        int first = 1;
        for (int page = 0; page < pageSizes.size(); ++page) {
            // An unanswered last request means that the page asked for before this round is
            // pending.
            QTRY_VERIFY(!f.requests.isAnswered(f.requests.count() - 1));
            QCOMPARE(f.requests.param(f.requests.count() - 1, "page"), QString::number(page + 1));
            QCOMPARE(f.requests.param(f.requests.count() - 1, "type"), QStringLiteral("2,21"));
            // Asking again while a page loads sends nothing.
            const qsizetype before = f.requests.count();
            start(f.vm.fetchSources(false));
            QCOMPARE(f.requests.count(), before);
            f.requests.replyLast(sourcePage(QStringLiteral("a"), first, pageSizes.at(page), total));
            first += pageSizes.at(page);
            QTRY_VERIFY(!f.vm.loadingSources() && !f.vm.loadingMore());
            QCOMPARE(f.vm.noMore(), noMoreAfter.at(page));
            QCOMPARE(f.vm.sourcesModel()->count(), first - 1);
            // Starts the request that the next round answers. After the last page nothing is
            // started, so the check below the loop finds no request pending.
            if (!f.vm.noMore())
                start(f.vm.fetchSources(false));
        }
        const qsizetype before = f.requests.count();
        start(f.vm.fetchSources(false));
        QCOMPARE(f.requests.count(), before);
    }

    // The query belongs to the view model and not to one category; each category reloads when its
    // sources were loaded for a different query.
    void searchIsSharedAndContinuesItsOwnText()
    {
        Fixture f;
        f.loaded();
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("2"))));
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 1, 20, 45));
        QTRY_VERIFY(!f.vm.loadingSources());

        // The text is trimmed before it is stored and sent. That is also why the same word with
        // trailing blanks, further down, counts as unchanged.
        start(f.vm.updateSearchQuery(QStringLiteral(" 年报 ")));
        QCOMPARE(f.vm.query(), QStringLiteral("年报"));
        QVERIFY(f.vm.hasActiveSearch());
        QCOMPARE(f.requests.last().path, kSearch);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "query"), QStringLiteral("年报"));
        f.requests.replyLast(sourcePage(QStringLiteral("s"), 1, 20, 30));
        QTRY_VERIFY(!f.vm.loadingSources());
        // The same text again sends nothing.
        const qsizetype before = f.requests.count();
        start(f.vm.updateSearchQuery(QStringLiteral("年报  ")));
        QCOMPARE(f.requests.count(), before);
        start(f.vm.fetchSources(false));
        QCOMPARE(f.requests.param(f.requests.count() - 1, "query"), QStringLiteral("年报"));
        QCOMPARE(f.requests.param(f.requests.count() - 1, "page"), QStringLiteral("2"));
        // Sources 21 to 30 complete the total of 30, so paging ends here.
        f.requests.replyLast(sourcePage(QStringLiteral("s"), 21, 10, 30));
        QTRY_VERIFY(f.vm.noMore());

        // Another category loaded for the older query reloads when it is shown.
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("0"))));
        QCOMPARE(f.requests.last().path, kSearch);
        f.requests.replyLast(sourcePage(QStringLiteral("c"), 1, 1, 1));
        QTRY_VERIFY(!f.vm.loadingSources());

        // An empty query sends the request back to the plain list path.
        start(f.vm.clearSearch());
        QCOMPARE(f.requests.last().path, kList);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "from"), QStringLiteral("knowledge-list"));
    }

    void switchingCancelsTheRunningRequest()
    {
        Fixture f;
        f.loaded();
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("2"))));
        // Keeps the index, because the next selection adds a request and last() would then mean
        // that one.
        const qsizetype announcements = f.requests.count() - 1;
        QVERIFY(f.vm.loadingSources());
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("6"))));
        QVERIFY(f.requests.at(announcements).cancelled);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "type"), QStringLiteral("6"));
        f.requests.replyLast(sourcePage(QStringLiteral("q"), 1, 2, 2));
        QTRY_VERIFY(!f.vm.loadingSources());
        QCOMPARE(ids(f.vm.sources()), (QStringList{"q1", "q2"}));

        // Back: it never finished, so it loads again; the answered one is kept.
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("2"))));
        QCOMPARE(f.requests.param(f.requests.count() - 1, "type"), QStringLiteral("2,21"));
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 1, 3, 3));
        QTRY_VERIFY(!f.vm.loadingSources());
        // Both categories now hold answered pages. Returning to key 6 must show its two sources
        // again without a request.
        const qsizetype before = f.requests.count();
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("6"))));
        QCOMPARE(f.requests.count(), before);
        QCOMPARE(f.vm.sourcesModel()->count(), 2);
    }

    void failureStopsPagingUntilRefresh()
    {
        Fixture f;
        f.loaded();
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("6"))));
        f.requests.replyLast(Json{{"state", 0}, {"msg", "服务繁忙"}});
        QTRY_VERIFY(!f.vm.loadingSources());
        QCOMPARE(f.vm.errorMessage(), QStringLiteral("服务繁忙"));
        // A failed load sets noMore(), so scrolling on does not repeat the failing request.
        QVERIFY(f.vm.noMore());
        // Away and back does not retry; a refresh does.
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("0"))));
        // Counted after the switch to the dashboard, so only the return to key 6 is measured.
        const qsizetype before = f.requests.count();
        start(f.vm.selectType(typeWithKey(f.vm, QStringLiteral("6"))));
        QCOMPARE(f.requests.count(), before);
        start(f.vm.refresh());
        QVERIFY(f.vm.errorMessage().isEmpty());
        // Exactly one request more: the categories loaded without an error, so the refresh asks
        // for the list alone.
        QCOMPARE(f.requests.count(), before + 1);
    }

    void dashboardRefreshDropsTheChartCache()
    {
        Fixture f;
        f.loaded();
        // Fills the cache through the repository directly. Even a reply with an empty data array
        // leaves one cached key, which is enough to see the refresh drop it.
        start(f.repository.fetchChartCardConfig(QStringLiteral("c1"), QStringLiteral("600519")));
        f.requests.replyLast(Json{{"state", 1}, {"data", Json::array()}});
        QTRY_COMPARE(f.repository.cachedChartCardKeys().size(), 1);
        // The list request of this refresh stays unanswered: the revision rises and the cache is
        // emptied before a reply is needed.
        start(f.vm.refresh());
        QCOMPARE(f.vm.dashboardRevision(), 1);
        QVERIFY(f.repository.cachedChartCardKeys().isEmpty());
    }

    // A stock change during a list request: the reply is dropped, the
    // selection emptied and the new stock's categories load.
    void stockChangeDropsReplyAndSelection()
    {
        Fixture f;
        f.loaded();
        const KnowledgeSourceType announcements = typeWithKey(f.vm, QStringLiteral("2"));
        start(f.vm.selectType(announcements));
        f.vm.toggleSourceForType(sourceWithId(QStringLiteral("a1")), announcements, true);
        // The flag is fetched once and kept across the stock change; the view model must update
        // this same object, since whoever holds it would otherwise go on showing the source as
        // selected.
        KnowledgeKeyFlag *flag = f.vm.selectionListenable(sourceWithId(QStringLiteral("a1")), announcements);
        QVERIFY(flag->value());
        start(f.vm.updateSearchQuery(QStringLiteral("年报")));
        // Remembers the search request, as the stock change sends another one after it.
        const qsizetype pending = f.requests.count() - 1;
        QCOMPARE(f.requests.at(pending).path, kSearch);

        start(f.vm.updateStockCode(QStringLiteral("000858")));
        QVERIFY(f.vm.selectedSourcesByKey().isEmpty());
        QVERIFY(!flag->value());
        QVERIFY(f.vm.query().isEmpty());
        QVERIFY(f.requests.at(pending).cancelled);
        QCOMPARE(f.requests.last().path, kTypes);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "stock_code"), QStringLiteral("000858"));
        // The category survives the reset.
        QCOMPARE(f.vm.selectedType().key(), QStringLiteral("2"));
        f.requests.replyLast(categoriesReply(kCategories));
        // The list path and not the search path, because the stock change also cleared the query.
        QTRY_COMPARE(f.requests.last().path, kList);
        QCOMPARE(f.requests.param(f.requests.count() - 1, "stock_code"), QStringLiteral("000858"));
        QCOMPARE(f.requests.param(f.requests.count() - 1, "type"), QStringLiteral("2,21"));
        f.requests.replyLast(sourcePage(QStringLiteral("n"), 1, 1, 1));
        QTRY_COMPARE(ids(f.vm.sources()), QStringList{"n1"});
    }

    // A reply for the old stock that arrives after the change changes nothing.
    void lateReplyOfAnOldContextIsDropped()
    {
        Fixture f;
        start(f.vm.loadInitial());
        // The context changes through the agent id here, from 201 to 202, while the first category
        // request is still unanswered.
        start(f.vm.updateAssistantAgentId(QStringLiteral("202")));
        QCOMPARE(f.requests.count(), 2);
        QCOMPARE(f.requests.param(1, "agent_id"), QStringLiteral("202"));
        f.requests.reply(0, categoriesReply(Json::parse(R"([{"name":"旧的","value":9}])")));
        // Events are processed before and after the answered check, to give a continuation of the
        // old request the chance to run. Without that, the checks below could pass merely because
        // nothing had happened yet.
        QCoreApplication::processEvents();
        QTRY_VERIFY(f.requests.isAnswered(0));
        QCoreApplication::processEvents();
        QCOMPARE(f.requests.count(), 2);
        // Still loading, since the request for agent 202 has no reply yet; the late one must not
        // end that state.
        QVERIFY(f.vm.loadingSourceTypes());
        // Four tabs are the built-in ones; applying the old reply would have left a single tab.
        QCOMPARE(typeLabels(f.vm.displaySourceTypes()).size(), 4);
    }

    // Selection works on keys of the form category::source, needs no loaded categories and sends
    // no request.
    void selection()
    {
        Fixture f;
        const KnowledgeSourceType announcements = KnowledgeSourceType::builtIns().at(1);
        KnowledgeKeyFlag *flag = f.vm.selectionListenable(sourceWithId(QStringLiteral("b")), announcements);
        QSignalSpy flagChanges(flag, &KnowledgeKeyFlag::valueChanged);
        QSignalSpy changed(&f.vm, &DatabaseViewModel::changed);
        f.vm.toggleSourceForType(sourceWithId(QStringLiteral("b")), announcements, true);
        f.vm.toggleSourceForType(sourceWithId(QStringLiteral("a")), announcements, true);
        // Selecting b again neither moves it behind a nor signals its flag a second time;
        // unselecting z, which was not selected, has no effect either.
        f.vm.toggleSourceForType(sourceWithId(QStringLiteral("b")), announcements, true);
        f.vm.toggleSourceForType(sourceWithId(QStringLiteral("z")), announcements, false);
        // The keys come in the order of selection, b before a, and not sorted.
        QCOMPARE(f.vm.selectedSourcesByKey().keys(), (QStringList{"2::b", "2::a"}));
        QCOMPARE(flagChanges.count(), 1);
        QVERIFY(flag->value());
        // The same source under two children is two keys.
        const KnowledgeSourceType child = announcements.withSelectedChild({QStringLiteral("临时"), Json(22), {}, nullptr});
        f.vm.toggleSourceForType(sourceWithId(QStringLiteral("b")), child, true);
        QCOMPARE(f.vm.selectedSourcesByKey().size(), 3);
        f.vm.removeSelected(QStringLiteral("2::b"));
        QVERIFY(!flag->value());
        f.vm.clearSelected();
        QVERIFY(f.vm.selectedSourcesByKey().isEmpty());
        // Selection changes are reported through the flags of the keys concerned. The general
        // changed() signal stays silent, so a toggle does not announce a change of the whole view
        // model.
        QCOMPARE(changed.count(), 0);
        // A flag made later starts with the current state.
        f.vm.toggleSource(sourceWithId(QStringLiteral("c")), true);
        QVERIFY(f.vm.selectionListenable(sourceWithId(QStringLiteral("c")), f.vm.selectedType())->value());
    }

    // One key at a time counts as loading. A newer loadDetail() takes it over, and the end of an
    // older one must not clear it.
    void onlyTheLatestDetailShowsAsLoading()
    {
        Fixture f;
        const KnowledgeSourceType announcements = KnowledgeSourceType::builtIns().at(1);
        KnowledgeKeyFlag *first = f.vm.detailLoadingListenable(sourceWithId(QStringLiteral("1")), announcements);
        auto firstDetail = start(f.vm.loadDetail(sourceWithId(QStringLiteral("1")), announcements));
        QVERIFY(first->value());
        QCOMPARE(f.vm.detailLoadingKey().value_or(QString()), QStringLiteral("2::1"));
        auto secondDetail = start(f.vm.loadDetail(sourceWithId(QStringLiteral("2")), announcements));
        // The second load has taken over the key although the first request is still unanswered.
        QVERIFY(!first->value());
        KnowledgeKeyFlag *second = f.vm.detailLoadingListenable(sourceWithId(QStringLiteral("2")), announcements);
        QVERIFY(second->value());
        QCOMPARE(f.requests.param(0, "file_type"), QStringLiteral("2"));
        f.requests.reply(0, Json{{"state", 0}, {"msg", "详情失败"}});
        QTRY_VERIFY(*firstDetail.done);
        // The superseded load still reports its own failure to its caller; only the loading
        // display has moved on.
        QCOMPARE(*firstDetail.failure, QStringLiteral("详情失败"));
        // The first load ended after the second began, so it must leave the flag of 2::2 set.
        QVERIFY(second->value());
        f.requests.reply(1, Json{{"state", 1}, {"data", {{"content", "正文"}}}});
        QTRY_VERIFY(*secondDetail.done);
        QVERIFY(secondDetail.failure->isEmpty());
        QVERIFY(!second->value());
        QVERIFY(!f.vm.detailLoadingKey());
    }

    void disposedModelIgnoresLateReplies()
    {
        Fixture f;
        f.loaded();
        start(f.vm.refresh());
        // Attached after the refresh has started, so the notifications of the refresh itself are
        // not counted.
        QSignalSpy changed(&f.vm, &DatabaseViewModel::changed);
        f.vm.dispose();
        QVERIFY(f.requests.last().cancelled);
        // A fetch after dispose() must return without a notification, even with true as its
        // argument.
        start(f.vm.fetchSources(true));
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        // The three sources from loaded() remain: neither the cancelled refresh nor dispose()
        // empties the list.
        QCOMPARE(f.vm.sourcesModel()->count(), 3);
    }
};

// Supplies main() for a run without a GUI. The .moc include after it is needed because a class
// with Q_OBJECT is declared in this .cpp and not in a header.
TVR_TEST_GUILESS_MAIN(TstDatabaseViewModel)
#include "tst_database_view_model.moc"
