/*
 * Drives the paged card list and the controller in front of it against scripted requests, so each
 * test decides when and in which order replies arrive. A test launches a task, inspects the
 * parameters of the recorded call, answers with a page and waits with QTRY until the cards or
 * flags change. Loads that must not happen show up as an unchanged request count. The controller
 * tests build the same chain of service and repository by hand and send the first reply only after
 * componentComplete().
 */
#include "common/task_launcher.h"
#include "data/repositories/feed_repository.h"
#include "support/test_main.h"
#include "views_models/feed/feed_card_list_controller.h"
#include "views_models/feed/push_log_view_model.h"

#include "../../data/scripted_requests.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::testing::ScriptedRequests;

namespace {

// The title derives from the id, and the tests tell cards apart by the id alone, so each page in a
// test needs its own prefix.
Json pushedCard(const std::string &id)
{
    return Json{{"schema_version", "feed-card/1.0"}, {"feed_item_id", id}, {"title", "卡片 " + id}};
}

// A page of `count` cards named prefix-1.. in the push-log shape.
Json cardPage(const std::string &prefix, int count, bool hasMore)
{
    // An explicit array keeps a count of 0 as [], while a default-constructed Json would be null.
    Json items = Json::array();
    for (int i = 1; i <= count; ++i)
        items.push_back(pushedCard(prefix + "-" + std::to_string(i)));
    // State 1 is the success envelope; the failure cases below send state 0 with a msg instead.
    return Json{{"state", 1},
                {"data", {{"schema_version", "push-logs/1.0"}, {"has_more", hasMore}, {"items", items}}}};
}

// Gives a missing parameter a visible text, so that one left out and one sent empty compare
// differently. Present values are compared as text, so page 1 reads "1".
QString param(const ScriptedRequests::Call &call, const char *key)
{
    const auto found = call.params.find(key);
    return found == call.params.end() ? QStringLiteral("<absent>") : jsonText(*found);
}

// One view model on a chain of its own. Building it sends nothing: the request count stays 0 until
// a test launches a load.
struct PushLogFixture
{
    explicit PushLogFixture(FeedCardListSource source = FeedCardListSource::PushLogs, const QString &code = "600519")
        : viewModel(std::make_shared<FeedRepository>(std::make_shared<FeedService>(requests.function())), source,
                    code)
    {
        // A fixed time of day keeps anything the view model derives from its clock independent of
        // when the tests run.
        viewModel.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 0)); });
    }
    // Must stay declared before viewModel: members are built in declaration order, and the
    // initialiser of viewModel already calls requests.function(). It is also destroyed after
    // viewModel for the same reason.
    ScriptedRequests requests;
    PushLogViewModel viewModel;
};

} // namespace

// Each slot builds its own fixture or controller, so no list state passes from one test to the
// next. A slot ending in _data fills the table for the slot of the same name, which Qt Test then
// runs once per row.
class TstPushLogViewModel : public QObject
{
    Q_OBJECT

private slots:
    void sourceRequests_data()
    {
        // The source travels through the table as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("push logs") << int(FeedCardListSource::PushLogs) << FeedService::kPushLogsPath
                                   << "<absent>" << "abc" << "暂无推送日志";
        // Strategy and factor dashboard share one path, so the tab parameter, "0" or "1", is what
        // tells their requests apart.
        QTest::newRow("strategy") << int(FeedCardListSource::Strategy) << FeedService::kResearchPath << "0"
                                  << "<absent>" << "暂无策略";
        QTest::newRow("factor dashboard") << int(FeedCardListSource::FactorDashboard) << FeedService::kResearchPath
                                          << "1" << "<absent>" << "暂无因子数据";
    }
    // Each source asks its own endpoint; only the push log sends its filters.
    void sourceRequests()
    {
        QFETCH(int, source);
        PushLogFixture f{FeedCardListSource(source)};
        // A changed keyword starts the first load by itself, without loadInitial(), and does so
        // even for the sources that leave the keyword out of the request.
        launchTask(f.viewModel.updateKeyword(QStringLiteral(" abc ")), "test");
        QCOMPARE(f.requests.count(), 1);
        QTEST(f.requests.last().path, "path");
        QTEST(param(f.requests.last(), "tab"), "tab");
        QTEST(param(f.requests.last(), "keyword"), "keyword");
        QCOMPARE(param(f.requests.last(), "page"), QStringLiteral("1"));
        QCOMPARE(param(f.requests.last(), "stock_code"), QStringLiteral("600519"));
        // The empty page also leaves out has_more. No cards is a normal result, so the error flag
        // must stay off.
        f.requests.replyLast(Json{{"state", 1}, {"data", {{"schema_version", "push-logs/1.0"}, {"items", Json::array()}}}});
        QTRY_VERIFY(!f.viewModel.isLoading());
        QCOMPARE(f.viewModel.cards()->count(), 0);
        QVERIFY(!f.viewModel.hasError());
        QTEST(PushLogViewModel::emptyText(FeedCardListSource(source)), "emptyText");
    }

    // Pages are appended as rows; the last page stops further requests.
    void pagingAppends()
    {
        PushLogFixture f;
        // The two spies tell a rebuilt list from a grown one: a reset makes attached views start
        // over, while inserted rows leave the existing ones in place.
        QSignalSpy resets(f.viewModel.cards(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(f.viewModel.cards(), &QAbstractItemModel::rowsInserted);
        launchTask(f.viewModel.loadInitial(), "test");
        QVERIFY(f.viewModel.isLoading());
        launchTask(f.viewModel.loadMore(), "test"); // a running load blocks
        launchTask(f.viewModel.refresh(), "test");
        // Both calls above returned without sending anything, so the initial request is still the
        // only one.
        QCOMPARE(f.requests.count(), 1);
        f.requests.replyLast(cardPage("a", 20, true));
        QTRY_COMPARE(f.viewModel.cards()->count(), 20);
        // page() is the next page to ask for, so it reads 2 once page 1 has arrived.
        QCOMPARE(f.viewModel.page(), 2);
        QVERIFY(f.viewModel.hasMore());
        // How often the first page resets the model is left open; what counts is that the second
        // page adds no reset.
        const int resetsAfterFirst = int(resets.count());

        launchTask(f.viewModel.loadMore(), "test");
        QVERIFY(f.viewModel.isLoadingMore());
        QCOMPARE(param(f.requests.last(), "page"), QStringLiteral("2"));
        f.requests.replyLast(cardPage("b", 3, false));
        QTRY_COMPARE(f.viewModel.cards()->count(), 23);
        QCOMPARE(resets.count(), resetsAfterFirst);
        // The three new rows come as one insertion. The spy has been listening since before the
        // first page, so that page did not arrive as an insertion.
        QCOMPARE(inserts.count(), 1);
        // Rows count from 0: a-1 to a-20 fill rows 0 to 19, so b-1 must be at row 20.
        QCOMPARE(f.viewModel.items().at(20).feedItemId, QStringLiteral("b-1"));
        QVERIFY(!f.viewModel.hasMore());
        QVERIFY(!f.viewModel.isLoadingMore());
        // The push-log face: no status tag.
        QVERIFY(f.viewModel.cards()->at(0).card.pushLogStyle);

        launchTask(f.viewModel.loadMore(), "test");
        QCOMPARE(f.requests.count(), 2);
    }

    // A reply for the company before a switch is dropped, even when the user
    // refreshed meanwhile; it does not clear the newer load's flags either.
    void replyAfterCompanyChangeDropped()
    {
        PushLogFixture f;
        launchTask(f.viewModel.loadInitial(), "test");
        // A company change goes out although the first load is still running, unlike refresh() and
        // loadMore(), which a running load blocks.
        launchTask(f.viewModel.updateStockCode(QStringLiteral("000001")), "test");
        QCOMPARE(f.requests.count(), 2);
        QCOMPARE(param(f.requests.at(1), "stock_code"), QStringLiteral("000001"));
        // Now the load for 000001 is the running one, and it blocks the refresh in the same way.
        launchTask(f.viewModel.refresh(), "test");
        QCOMPARE(f.requests.count(), 2);

        // The outdated request is answered first. Waiting for delivered() matters, because an
        // empty list and a set loading flag would also be seen before the reply had been handed
        // over.
        f.requests.reply(0, cardPage("old", 2, true));
        QTRY_COMPARE(f.requests.delivered(), 1);
        QCOMPARE(f.viewModel.cards()->count(), 0);
        QVERIFY(f.viewModel.isLoading());

        f.requests.reply(1, cardPage("new", 1, false));
        QTRY_VERIFY(!f.viewModel.isLoading());
        QCOMPARE(f.viewModel.items().size(), 1);
        QCOMPARE(f.viewModel.items().first().feedItemId, QStringLiteral("new-1"));
        QCOMPARE(f.viewModel.stockCode(), QStringLiteral("000001"));
    }

    // Keyword and dates: trimmed, unchanged values send nothing, cleared ones
    // leave their parameter out; an older filter's reply is dropped.
    void filterParameters()
    {
        PushLogFixture f;
        launchTask(f.viewModel.loadInitial(), "test");
        f.requests.replyLast(cardPage("a", 2, true));
        QTRY_COMPARE(f.viewModel.cards()->count(), 2);

        launchTask(f.viewModel.updateKeyword(QStringLiteral("abc")), "test");
        QCOMPARE(param(f.requests.last(), "keyword"), QStringLiteral("abc"));
        QCOMPARE(f.viewModel.cards()->count(), 2); // shown until the new page arrives
        // Trims to the keyword already in use, so the count stays at 2: the initial load and the
        // first keyword.
        launchTask(f.viewModel.updateKeyword(QStringLiteral("abc ")), "test");
        QCOMPARE(f.requests.count(), 2);

        // Sent while the keyword request is still open. The request carries every current filter,
        // so the keyword is expected next to the dates.
        launchTask(f.viewModel.updateDateRange(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05")), "test");
        QCOMPARE(f.requests.count(), 3);
        QCOMPARE(param(f.requests.last(), "start_date"), QStringLiteral("2024-03-01"));
        QCOMPARE(param(f.requests.last(), "end_date"), QStringLiteral("2024-03-05"));
        QCOMPARE(param(f.requests.last(), "keyword"), QStringLiteral("abc"));
        launchTask(f.viewModel.updateDateRange(QStringLiteral(" 2024-03-01"), QStringLiteral("2024-03-05 ")), "test");
        QCOMPARE(f.requests.count(), 3);

        // Calls are indexed from 0, so this answers the keyword request, which the date change has
        // outdated. The second delivery is this one, after the initial page, and the list must
        // still begin with a-1.
        f.requests.reply(1, cardPage("keyword-only", 5, false));
        QTRY_COMPARE(f.requests.delivered(), 2);
        QCOMPARE(f.viewModel.items().first().feedItemId, QStringLiteral("a-1"));

        // Clearing the keyword and clearing the dates are two separate changes, each with a
        // request of its own: 3 + 2 = 5. Neither waits for the date request, which is still
        // unanswered.
        launchTask(f.viewModel.updateKeyword(QString()), "test");
        launchTask(f.viewModel.updateDateRange(), "test");
        QCOMPARE(f.requests.count(), 5);
        QCOMPARE(param(f.requests.last(), "keyword"), QStringLiteral("<absent>"));
        QCOMPARE(param(f.requests.last(), "start_date"), QStringLiteral("<absent>"));
        QCOMPARE(param(f.requests.last(), "end_date"), QStringLiteral("<absent>"));
    }

    // Each block has its own fixture, so an error left by one case cannot leak into the next.
    void failures()
    {
        // No company: the message at once, no request, also on retry.
        {
            // A code made of blanks counts as no company.
            PushLogFixture f(FeedCardListSource::Strategy, QStringLiteral("  "));
            launchTask(f.viewModel.loadInitial(), "test");
            launchTask(f.viewModel.refresh(), "test");
            QCOMPARE(f.requests.count(), 0);
            QCOMPARE(f.viewModel.errorMessage(), QStringLiteral("缺少公司信息"));
            QVERIFY(!f.viewModel.hasMore());
            // A usable code recovers without a retry: it starts the load and clears the message
            // before any reply has come.
            launchTask(f.viewModel.updateStockCode(QStringLiteral("600519")), "test");
            QCOMPARE(f.requests.count(), 1);
            QVERIFY(!f.viewModel.hasError());
        }
        // A failed next page keeps the cards quietly; a failed refresh empties the list.
        {
            PushLogFixture f;
            launchTask(f.viewModel.loadInitial(), "test");
            f.requests.replyLast(cardPage("a", 2, true));
            QTRY_COMPARE(f.viewModel.cards()->count(), 2);
            launchTask(f.viewModel.loadMore(), "test");
            f.requests.replyLast(Json{{"state", 0}, {"msg", "服务繁忙"}});
            QTRY_VERIFY(!f.viewModel.isLoadingMore());
            QCOMPARE(f.viewModel.cards()->count(), 2);
            QVERIFY(!f.viewModel.hasError());
            QVERIFY(f.viewModel.hasMore());
            // The failure did not advance the page number, so the retry asks for page 2 again and
            // its one card makes three rows.
            launchTask(f.viewModel.loadMore(), "test");
            QCOMPARE(param(f.requests.last(), "page"), QStringLiteral("2"));
            f.requests.replyLast(cardPage("b", 1, true));
            QTRY_COMPARE(f.viewModel.cards()->count(), 3);

            launchTask(f.viewModel.refresh(), "test");
            f.requests.replyLast(Json{{"state", 0}, {"msg", "服务繁忙"}});
            QTRY_VERIFY(!f.viewModel.isLoading());
            // The same reply that stayed silent for a next page puts its msg into errorMessage()
            // when a refresh fails.
            QCOMPARE(f.viewModel.errorMessage(), QStringLiteral("服务繁忙"));
            QCOMPARE(f.viewModel.cards()->count(), 0);
        }
        // Disposed: a late reply changes nothing.
        {
            PushLogFixture f;
            launchTask(f.viewModel.loadInitial(), "test");
            f.viewModel.dispose();
            f.requests.replyLast(cardPage("a", 2, true));
            // Waits for the delivery first, since the count would be 0 before it anyway.
            QTRY_COMPARE(f.requests.delivered(), 1);
            QCOMPARE(f.viewModel.cards()->count(), 0);
        }
    }

    // Scrolling: 241 px from the end loads nothing, 240 loads once.
    void loadMoreDistance_data()
    {
        QTest::addColumn<qreal>("remaining");
        // Counts the first page too: 1 means the scroll asked for nothing, 2 means it asked once.
        QTest::addColumn<int>("requests");
        QTest::newRow("241 px") << 241.0 << 1;
        QTest::newRow("240 px") << 240.0 << 2;
        QTest::newRow("past the end") << -30.0 << 2;
    }
    void loadMoreDistance()
    {
        QFETCH(qreal, remaining);
        ScriptedRequests requests;
        FeedCardListController controller;
        controller.setSourceName(QStringLiteral("pushLogs"));
        controller.setRepository(std::make_shared<FeedRepository>(std::make_shared<FeedService>(requests.function())));
        controller.setBoundStockCode(QStringLiteral("600519"));
        // Source, repository and company are in place by now. The first request has to be out when
        // this call returns, because the next line answers it.
        controller.componentComplete();
        requests.replyLast(cardPage("a", 20, true));
        QTRY_COMPARE(controller.viewModel()->cards()->count(), 20);
        // The largest offset is 4000 - 800 = 3200. A remaining distance of 241 puts the offset at
        // 2959, 240 at 2960, and -30 at 3230, which is beyond the end.
        const qreal contentHeight = 4000, viewport = 800;
        // Repeated scroll events while the page loads ask once.
        controller.handleScroll(contentHeight, viewport, contentHeight - viewport - remaining);
        controller.handleScroll(contentHeight, viewport, contentHeight - viewport - remaining);
        QTEST(int(requests.count()), "requests");
    }

    // The bound company reaches the list one turn later, the last change of a
    // turn only; the keyword waits for the end of a composition and the delay.
    void pageStateRules()
    {
        ScriptedRequests requests;
        FeedCardListController controller;
        controller.setSourceName(QStringLiteral("pushLogs"));
        controller.setRepository(std::make_shared<FeedRepository>(std::make_shared<FeedService>(requests.function())));
        // Short enough to wait for. The checks made right after a keyword change still see it
        // pending, since no turn of the event loop lies between them.
        controller.setKeywordDelay(20);
        controller.setBoundStockCode(QStringLiteral("600519"));
        controller.componentComplete();
        QCOMPARE(controller.pageKey(), QStringLiteral("push-log-page"));
        requests.replyLast(cardPage("a", 1, false));
        QTRY_VERIFY(!controller.viewModel()->isLoading());

        controller.setBoundStockCode(QStringLiteral("000001"));
        controller.setBoundStockCode(QStringLiteral("000002"));
        // No turn of the event loop has passed since the two changes, so neither has reached the
        // view model.
        QCOMPARE(requests.count(), 1);
        QCOMPARE(controller.viewModel()->stockCode(), QStringLiteral("600519"));
        QTRY_COMPARE(requests.count(), 2);
        QCOMPARE(param(requests.last(), "stock_code"), QStringLiteral("000002"));
        // Leaves time for a stray second request, such as one for 000001, to appear.
        QTest::qWait(5);
        QCOMPARE(requests.count(), 2);
        requests.replyLast(cardPage("b", 1, false));
        QTRY_VERIFY(!controller.viewModel()->isLoading());
        // Away and back within one turn: nothing to load.
        controller.setBoundStockCode(QStringLiteral("000003"));
        // Only the value at the end of the turn is compared with the loaded company, so the detour
        // over 000003 leaves no trace.
        controller.setBoundStockCode(QStringLiteral("000002"));
        QTest::qWait(5);
        QCOMPARE(requests.count(), 2);
        QCOMPARE(controller.viewModel()->stockCode(), QStringLiteral("000002"));

        // The flag is true while an input method is still composing. Such text already counts for
        // hasKeywordText() but starts no delay.
        controller.handleKeywordChanged(QStringLiteral("zh"), true);
        controller.handleKeywordChanged(QStringLiteral("中"), true);
        QVERIFY(!controller.keywordPending());
        QVERIFY(controller.hasKeywordText());
        // The text is unchanged; the end of the composition alone starts the delay, and the
        // request follows when that has run out.
        controller.handleKeywordChanged(QStringLiteral("中"), false);
        QVERIFY(controller.keywordPending());
        QCOMPARE(requests.count(), 2);
        QTRY_COMPARE(requests.count(), 3);
        QCOMPARE(param(requests.last(), "keyword"), QStringLiteral("中"));
        // Trims to the keyword already sent, so once nothing is pending the count is still 3.
        controller.handleKeywordChanged(QStringLiteral("中 "), false);
        QTRY_VERIFY(!controller.keywordPending());
        QCOMPARE(requests.count(), 3);

        // Dates and the two clear calls skip the keyword delay: each request is checked straight
        // after the call. They also go out although the keyword request has not been answered.
        controller.applyDateRange(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05"));
        QCOMPARE(controller.dateRangeLabel(), QStringLiteral("2024/03/01 至 2024/03/05"));
        QCOMPARE(param(requests.last(), "start_date"), QStringLiteral("2024-03-01"));
        controller.clearKeyword();
        QCOMPARE(param(requests.last(), "keyword"), QStringLiteral("<absent>"));
        controller.clearDateRange();
        QCOMPARE(controller.dateRangeLabel(), QStringLiteral("全部日期"));
        QCOMPARE(param(requests.last(), "end_date"), QStringLiteral("<absent>"));
        // Equal start and end give one date instead of a range.
        QCOMPARE(FeedCardListController::dateRangeLabel(QDate(2024, 3, 1), QDate(2024, 3, 1)),
                 QStringLiteral("2024/03/01"));
    }

    void filterRowWidths_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("date");
        QTest::addColumn<qreal>("gap");
        QTest::addColumn<qreal>("keyword");
        // From 680 on the date field is 220 and the gap 12. That leaves 448, yet the keyword field
        // stops at 360.
        QTest::newRow("680 wide") << 680.0 << 220.0 << 12.0 << 360.0;
        // Below 680 the expected date width is 42 % of the row, held between 120 and 180, and the
        // keyword field takes the rest. Here 285.18 is cut to 180, leaving 679 - 180 - 8 = 491.
        QTest::newRow("679 narrow") << 679.0 << 180.0 << 8.0 << 491.0;
        // 150.36 lies within the limits and is used as it is, leaving 199.64.
        QTest::newRow("phone") << 358.0 << 358 * 0.42 << 8.0 << 358 - 358 * 0.42 - 8;
        // 42 % would be 84, which is raised to 120, leaving 72.
        QTest::newRow("tiny") << 200.0 << 120.0 << 8.0 << 72.0;
    }
    void filterRowWidths()
    {
        QFETCH(qreal, width);
        // QTEST compares floating-point values with a tolerance, so rounding in products such as
        // 358 * 0.42 does no harm.
        QTEST(FeedCardListController::dateFieldWidth(width), "date");
        QTEST(FeedCardListController::filterGap(width), "gap");
        QTEST(FeedCardListController::keywordFieldWidth(width), "keyword");
    }
};

// The .moc include below is required, because the Q_OBJECT class is defined in this source file
// and its meta-object code is generated there.
TVR_TEST_GUILESS_MAIN(TstPushLogViewModel)
#include "tst_push_log_view_model.moc"
