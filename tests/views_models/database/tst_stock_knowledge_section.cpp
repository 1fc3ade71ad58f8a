/*
 * Drives the stock page's knowledge section from outside and checks which requests it sends and
 * what it then shows. A scripted request function stands in for the network beneath the real
 * service, repository and view model: a test acts on the section, looks at the recorded request,
 * answers it by hand and waits for the view model to settle. Order matters throughout, because a
 * reply goes to the most recent request and expected request numbers count from the start of a
 * fresh fixture.
 */
#include "data/repositories/knowledge_source_repository.h"
#include "support/test_main.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/database/stock_knowledge_section_controller.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;

namespace {

const QString kStockTypes = KnowledgeSourceService::kSourceTypesPath;
const QString kStockList = KnowledgeSourceService::kSourcesPath;
const QString kStockSearch = KnowledgeSourceService::kSearchPath;

// One section wired to recorded requests. The requests are declared before the section, so they
// are destroyed after it and outlive whatever the section still holds of their function.
struct StockKnowledgeFixture
{
    testing::KnowledgeRequests requests;
    StockKnowledgeSectionController section;

    StockKnowledgeFixture()
    {
        section.setStockCode(QStringLiteral("600519"));
        section.bind(std::make_shared<KnowledgeSourceRepository>(
            std::make_shared<KnowledgeSourceService>(requests.function())));
        // A short delay keeps the debounce tests quick. Their waits of 60 ms are three times this
        // value, so a query that was going to be sent would have left by then.
        section.setSearchDebounce(std::chrono::milliseconds(20));
    }

    // Gives the state behind the section, for checks on loading flags, keys and errors that the
    // section's own accessors do not cover.
    DatabaseViewModel &vm() { return *section.viewModel(); }

    // Categories loaded (own sources among them), 公告 selected with its first page.
    void onAnnouncements(int count, qint64 total)
    {
        // Needs a fixture that has sent nothing yet: the categories are request one and the first
        // category's list is request two, which is the total awaited below.
        section.loadIfNeeded();
        requests.replyLast(categoriesReply(Json::parse(
            R"([{"name":"超级图表","value":0},{"name":"公告","value":2},{"name":"我的来源","value":5},{"name":"互动易","value":6}])")));
        QTRY_COMPARE(requests.count(), 2);
        // The opening list has to be answered before another category is chosen, so that the later
        // reply belongs to the announcements alone.
        requests.replyLast(sourcePage(QStringLiteral("c"), 1, 1, 1));
        QTRY_VERIFY(!vm().loadingSources());
        // Positions count visible categories only. 我的来源 is hidden, so the four categories sent
        // become three: 0 is 超级图表, 1 is 公告 and 2 is 互动易.
        section.selectTypeAt(1);
        QCOMPARE(vm().selectedTypeKey(), QStringLiteral("2"));
        requests.replyLast(sourcePage(QStringLiteral("a"), 1, count, total));
        QTRY_VERIFY(!vm().loadingSources());
    }
};

} // namespace

class TstStockKnowledgeSection : public QObject
{
    Q_OBJECT

private slots:
    void ownSourcesHiddenAndLoadedOnce()
    {
        StockKnowledgeFixture f;
        QCOMPARE(f.vm().stockCode(), QStringLiteral("600519"));
        f.onAnnouncements(3, 3);
        // The tabs go by their labels.
        QCOMPARE(f.section.categories()->keys(), (QStringList{"超级图表", "公告", "互动易"}));
        QCOMPARE(f.section.categories()->at(1).label, QStringLiteral("公告"));
        QCOMPARE(f.section.selectedCategoryKey(), QStringLiteral("公告"));
        // A second load after a finished one must send nothing, so the request count is compared
        // before and after.
        const qsizetype before = f.requests.count();
        f.section.loadIfNeeded();
        QCOMPARE(f.requests.count(), before);
        QCOMPARE(f.section.searchHint(), QStringLiteral("搜索公告"));
        // Items are numbered from the start given to the page, here 1, while tiles count from 0:
        // tile 1 is therefore a2.
        QCOMPARE(f.section.tileAt(1).sourceId, QStringLiteral("a2"));
    }

    void tileKindByCategory_data()
    {
        QTest::addColumn<QString>("requestKey");
        QTest::addColumn<int>("kind");
        QTest::newRow("charts") << "0" << int(StockKnowledgeSectionController::Dashboard);
        QTest::newRow("interaction") << "6" << int(StockKnowledgeSectionController::QuestionAnswer);
        QTest::newRow("announcements") << "2" << int(StockKnowledgeSectionController::Card);
        // The kind is decided by the request key as a whole. A key that joins a parent and a
        // child, such as 2,21, gives a card.
        QTest::newRow("with a child") << "2,21" << int(StockKnowledgeSectionController::Card);
        // 60 begins with the 6 of the question-and-answer category but is a different key, so
        // matching by leading characters would fail here.
        QTest::newRow("prefix only") << "60" << int(StockKnowledgeSectionController::Card);
        QTest::newRow("none") << "" << int(StockKnowledgeSectionController::Card);
    }
    void tileKindByCategory()
    {
        QFETCH(QString, requestKey);
        QFETCH(int, kind);
        QCOMPARE(int(StockKnowledgeSectionController::tileKindFor(requestKey)), kind);
    }

    // The charts that arrive are listed whether the categories were refused or
    // offered only what the section hides; a refresh lists them again.
    void chartsListedWithoutUsableCategories_data()
    {
        QTest::addColumn<QByteArray>("categories");
        QTest::newRow("refused") << QByteArray(R"({"state":0,"msg":"知识库暂不可用"})");
        QTest::newRow("only own sources") << QByteArray(R"({"state":1,"data":[{"name":"我的来源","value":5}]})");
    }
    void chartsListedWithoutUsableCategories()
    {
        QFETCH(QByteArray, categories);
        StockKnowledgeFixture f;
        f.section.loadIfNeeded();
        f.requests.replyLast(Json::parse(categories.toStdString()));
        QTRY_COMPARE(f.requests.count(), 2);
        // Requests count from 0, so 1 is the list request that follows the categories. With no
        // usable category it still asks for type 0, the charts.
        QCOMPARE(f.requests.param(1, "type"), QStringLiteral("0"));
        f.requests.replyLast(sourcePage(QStringLiteral("c"), 1, 2, 2));
        QTRY_VERIFY(!f.vm().loadingSources());
        QCOMPARE(f.section.sourceCount(), 2);
        QCOMPARE(f.section.tileKind(), StockKnowledgeSectionController::Dashboard);
        QCOMPARE(f.section.tileAt(1).sourceId, QStringLiteral("c2"));

        // Refused categories are asked for again first; refused again, the list still reloads.
        f.section.refresh();
        // Only a refresh that asks for the categories again has that request to answer. Otherwise
        // the list is already the next thing expected, so both data rows meet at the check below.
        if (f.requests.last().path == kStockTypes)
            f.requests.replyLast(Json::parse(categories.toStdString()));
        QTRY_COMPARE(f.requests.last().path, kStockList);
        f.requests.replyLast(sourcePage(QStringLiteral("d"), 1, 3, 3));
        // Three items instead of the earlier two show that the new page took the place of the old
        // one; appending would have given five.
        QTRY_COMPARE(f.section.sourceCount(), 3);
    }

    // The section's tile kind follows the chosen category.
    void tileKindFollowsTheSelection()
    {
        StockKnowledgeFixture f;
        // Charts are the category shown first.
        QCOMPARE(f.section.tileKind(), StockKnowledgeSectionController::Dashboard);
        f.onAnnouncements(1, 1);
        QCOMPARE(f.section.tileKind(), StockKnowledgeSectionController::Card);
        // No reply is given to the lists requested from here on, so the kind has to change with
        // the selection itself and not with the arrival of items.
        f.section.selectTypeAt(2);
        QCOMPARE(f.vm().selectedTypeKey(), QStringLiteral("6"));
        QCOMPARE(f.section.tileKind(), StockKnowledgeSectionController::QuestionAnswer);
        f.section.selectTypeAt(0);
        QCOMPARE(f.section.tileKind(), StockKnowledgeSectionController::Dashboard);
    }

    // "重试加载": after a failed further page with items listed, the same page
    // is asked for again and appended; nothing else would load it.
    void retryLoadAsksForTheFailedPageAgain()
    {
        StockKnowledgeFixture f;
        // 20 of 45 items leaves more to load, which is what allows the request for page 2.
        f.onAnnouncements(20, 45);
        f.section.loadMore();
        QCOMPARE(f.requests.param(f.requests.count() - 1, "page"), QStringLiteral("2"));
        f.requests.replyLast(Json{{"state", 0}, {"msg", "第二页失败"}});
        QTRY_VERIFY(!f.vm().loadingMore());
        QCOMPARE(f.vm().errorMessage(), QStringLiteral("第二页失败"));
        QCOMPARE(f.vm().sourcesModel()->count(), 20);
        // The view model treats the list as complete: "加载更多" alone does nothing.
        const qsizetype failedAt = f.requests.count();
        f.section.loadMore();
        QCOMPARE(f.requests.count(), failedAt);

        f.section.retryLoad();
        QCOMPARE(f.requests.count(), failedAt + 1);
        QCOMPARE(f.requests.last().path, kStockList);
        QCOMPARE(f.requests.param(failedAt, "page"), QStringLiteral("2"));
        // The old error goes as soon as the retry is sent, before any reply, and the loading flag
        // is raised in the same call.
        QVERIFY(f.vm().errorMessage().isEmpty());
        QVERIFY(f.vm().loadingMore());
        // The page starts at item 21 and brings 20 more. That makes 40 of 45, so the list is not
        // complete and page 3 can follow.
        f.requests.replyLast(sourcePage(QStringLiteral("a"), 21, 20, 45));
        QTRY_VERIFY(!f.vm().loadingMore());
        QCOMPARE(f.vm().sourcesModel()->count(), 40);
        QVERIFY(!f.vm().noMore());
        f.section.loadMore();
        QCOMPARE(f.requests.param(f.requests.count() - 1, "page"), QStringLiteral("3"));
    }

    // Without a failed further page "重试加载" sends nothing.
    void retryLoadOnlyAfterAFailedPage()
    {
        StockKnowledgeFixture f;
        // All 3 of 3 items have arrived without an error, so there is no page to repeat.
        f.onAnnouncements(3, 3);
        const qsizetype before = f.requests.count();
        f.section.retryLoad();
        QCOMPARE(f.requests.count(), before);
    }

    // One query 350 ms (here 20) after the last edit; none while composing;
    // submitting sends at once.
    void searchFieldDebounce()
    {
        StockKnowledgeFixture f;
        f.onAnnouncements(3, 3);
        const qsizetype before = f.requests.count();
        // The second argument says that an input method is still composing. Such text starts no
        // query, even after the delay has passed.
        f.section.searchTextEdited(QStringLiteral("nian"), true);
        QTest::qWait(60);
        QCOMPARE(f.requests.count(), before);
        // Two edits within one delay must give one query carrying the later text. A second query
        // sent late would upset the count of before + 2 checked further down.
        f.section.searchTextEdited(QStringLiteral("年"), false);
        f.section.searchTextEdited(QStringLiteral("年报"), false);
        QTRY_COMPARE(f.requests.count(), before + 1);
        QCOMPARE(f.requests.last().path, kStockSearch);
        QCOMPARE(f.requests.param(before, "query"), QStringLiteral("年报"));
        f.requests.replyLast(sourcePage(QStringLiteral("q"), 1, 0, 0));
        QTRY_VERIFY(!f.vm().loadingSources());
        QCOMPARE(f.section.emptyText(), QStringLiteral("未找到“年报”相关数据"));

        // This edit leaves a query waiting. The submit must send its own text at once and also
        // cancel the waiting one, which the 60 ms wait then confirms.
        f.section.searchTextEdited(QStringLiteral("季报x"), false);
        f.section.searchSubmitted(QStringLiteral("季报"), false);
        QCOMPARE(f.requests.count(), before + 2);
        QCOMPARE(f.requests.param(before + 1, "query"), QStringLiteral("季报"));
        QTest::qWait(60);
        QCOMPARE(f.requests.count(), before + 2);
        // Submitting while composing sends nothing, since Enter may only be confirming the
        // composed text.
        f.section.searchSubmitted(QStringLiteral("半年报"), true);
        QCOMPARE(f.requests.count(), before + 2);
    }

    void clearingAndResetQueries()
    {
        StockKnowledgeFixture f;
        f.onAnnouncements(3, 3);
        QCOMPARE(f.section.emptyText(), QStringLiteral("暂无数据"));
        const qsizetype before = f.requests.count();
        // Clearing with no text in the field and no query set reports false and causes no reload.
        QVERIFY(!f.section.clearSearch(QString()));
        QCOMPARE(f.requests.count(), before);

        QSignalSpy clears(&f.section, &StockKnowledgeSectionController::fieldClearRequested);
        // A submitted query came from the field, so the field must not be told to clear. The
        // signal is for queries dropped from elsewhere.
        f.section.searchSubmitted(QStringLiteral("年报"), false);
        QCOMPARE(clears.count(), 0);
        // Another company resets the query: the field empties with it.
        f.section.setStockCode(QStringLiteral("000001"));
        QVERIFY(f.vm().query().isEmpty());
        QCOMPARE(clears.count(), 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstStockKnowledgeSection)
#include "tst_stock_knowledge_section.moc"
