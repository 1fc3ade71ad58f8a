#include "common/auth_manager.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "data/services/stock_service.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/feed/agent_workbench_card_state.h"
#include "views_models/feed/feed_list_controller.h"
#include "views_models/feed/feed_list_section_state.h"
#include "views_models/feed/feed_list_view_model.h"
#include "views_models/feed/value_communication_card_state.h"
#include "state/stock_context.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using SectionState = FeedListSectionState;

// narrativeReportAction_data keeps such lists in a test data column, and columns pass their values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(QList<tvr::FeedItem>)

namespace {

const QString kTabsPath = FeedService::kFilterTabsPath;
const QString kCardsPath = FeedService::kCardsPath;

// The stock code is what ties the feed to a company. missingCompanyShowsNoTabs builds its own
// profile without one.
Json profileFor(const char *code)
{
    return Json{{"user_type", 1}, {"stock_code", code}, {"stock_name", "云岭酿造"}};
}

// Key, label and request value differ in the last tab (rep, 研报, report_v), so a test can tell
// which field was matched and that the request value is what gets sent. The first tab is the one
// selected when no target is set.
const Json kTabs{{"state", 1},
                 {"data",
                  Json::array({Json{{"key", "all"}, {"label", "全部"}, {"request_value", "all_v"}},
                               Json{{"key", "notice"}, {"label", "公告"}, {"request_value", "notice_v"}},
                               Json{{"key", "rep"}, {"label", "研报"}, {"request_value", "report_v"}}})}};
// A successful reply with an empty list. It must lead to NoTabs, whereas a failed reply leads to
// TabsError.
const Json kNoTabs{{"state", 1}, {"data", Json::array()}};

// Agent cards as the cards endpoint sends them; "view" buttons open a report.
Json cardsReply(const QStringList &ids)
{
    // Starts as an explicit array so that an empty id list still sends an array, which the list
    // shows as Empty.
    Json cards = Json::array();
    for (const QString &id : ids)
        cards.push_back(Json{{"id", toStdString(id)},
                             {"agent", {{"name", toStdString(QStringLiteral("agent ") + id)}}},
                             {"sections", Json::array({Json{{"title", "t"},
                                                            {"buttons", Json::array({Json{{"key", "view"},
                                                                                          {"label", "查阅"}}})}}})}});
    return Json{{"state", 1}, {"data", {{"cards", cards}}}};
}

// The investor-relations workbench and value-communication cards, in the
// feed item format the cards endpoint sends them in, with paged materials.
Json workbenchCardsReply()
{
    const Json company{{"stock_code", "600519"}, {"stock_name", "云岭酿造"}};
    // With 12 materials at 4 per page there are three pages, so the taps on pages 2 and 3 are in
    // range. The reply reports page 1 whatever was asked, and pageChoiceComparesWithThePageShown
    // depends on that.
    const Json investor{
        {"feed_item_id", "ir-1"},
        {"object_type", "aggregate_card"},
        {"content_subtype", "investor_relations_workbench"},
        {"title", "投资者关系"},
        {"company", company},
        {"data",
         {{"tabs", Json::array({Json{{"key", "questions"}, {"label", "投资者提问"}, {"items", Json::array()}}})},
          {"investor_materials",
           {{"filter",
             {{"value", "all"},
              {"options", Json::array({Json{{"value", "all"}, {"label", "全部类型"}},
                                       Json{{"value", "qa"}, {"label", "问答稿"}}})}}},
            {"page", 1},
            {"page_size", 4},
            {"total", 12},
            {"items", Json::array({Json{{"id", "m-1"}, {"title", "问答稿"}}})}}}}}};
    // Pages like the investor card but carries no filter and no page size.
    const Json value{{"feed_item_id", "vc-1"},
                     {"object_type", "aggregate_card"},
                     {"content_subtype", "value_communication_workbench"},
                     {"title", "价值传播"},
                     {"company", company},
                     {"data",
                      {{"value_materials",
                        {{"page", 1}, {"total", 12}, {"items", Json::array({Json{{"id", "r-1"}, {"title", "一图读懂"}}})}}}}}};
    return Json{{"state", 1}, {"data", {{"cards", Json::array({investor, value})}}}};
}

Json failure(const char *message)
{
    return Json{{"state", 0}, {"msg", message}};
}

// The label repeats the key, so lookups in these tests turn on key, target and enabled alone.
FeedItemAction sectionAction(const QString &key, const QString &target, bool enabled = true)
{
    FeedItemAction action;
    action.key = key;
    action.label = key;
    action.target = target;
    action.enabled = enabled;
    return action;
}

FeedItem makeItem(const QString &id, QList<FeedItemAction> actions = {})
{
    FeedItem item;
    item.feedItemId = id;
    item.actionDescriptors = std::move(actions);
    return item;
}

} // namespace

// Holds one section state with the objects it depends on, rebuilt by build() for each test that
// needs them. The private helpers drive the scripted requests; the private slots are the tests and
// their data.
class TstFeedListSectionState : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Stock requests get their own script, so the counts and indexes of m_feed cover feed requests
    // only.
    std::unique_ptr<testing::ScriptedRequests> m_quotes;
    std::unique_ptr<testing::ScriptedRequests> m_feed;
    std::unique_ptr<StockContext> m_context;
    // Keeps a raw pointer to m_context, so it must be destroyed before the context. Declaring it
    // last gives that order even without cleanup().
    std::unique_ptr<SectionState> m_state;

    // Creates the whole chain and starts it. With a company in the profile, one tabs request is
    // waiting in m_feed on return; without one, nothing is sent.
    void build(const Json &profile = profileFor("600519"), const QString &targetKey = {}, int sequence = 0)
    {
        // A state left from an earlier build would still point at the context that is replaced
        // below.
        m_state.reset();
        // The profile has to be stored before the context is created, because build() makes no
        // sync call afterwards to pass the company on.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), profile);
        m_quotes = std::make_unique<testing::ScriptedRequests>();
        m_feed = std::make_unique<testing::ScriptedRequests>();
        // The context gets a clock fixed at 23:00 and the state one fixed at 9:00 of the same day,
        // so neither follows the time at which the tests run.
        m_context = std::make_unique<StockContext>(
            std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes->function())),
            StockContext::Options{std::chrono::hours(1), [] { return QDateTime(QDate(2026, 12, 14), QTime(23, 0)); }});
        m_state = std::make_unique<SectionState>(SectionState::Dependencies{
            m_context.get(), std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_feed->function())),
            [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 0)); }});
        // Set before start(), so the target waits until the tabs arrive. With "notice" the first
        // cards request then already carries notice_v, with no detour through the first tab.
        m_state->setTargetCategory(targetKey, sequence);
        m_state->start();
    }

    // Replies to the i-th feed request, counted from 0 in sending order, and runs the event loop
    // until the reply has been delivered. Returns false if that times out, so callers wrap it in
    // QVERIFY.
    [[nodiscard]] bool answer(qsizetype i, const Json &body)
    {
        // Read before replying, so a delivery that happens during reply() is counted too.
        const int before = m_feed->delivered();
        m_feed->reply(i, body);
        return QTest::qWaitFor([&] { return m_feed->delivered() > before; });
    }
    // Needs at least one request sent; with none the index would be -1.
    [[nodiscard]] bool answerLast(const Json &body) { return answer(m_feed->count() - 1, body); }

    // A parameter that was not sent reads as an empty string, which differs from the values the
    // tests expect, so the comparison fails with a readable message.
    QString paramSent(qsizetype i, const char *name) const
    {
        return QString::fromStdString(m_feed->at(i).params.value(name, std::string()));
    }

    // Tabs loaded, the first tab showing `cards`.
    [[nodiscard]] bool buildShowing(const QStringList &cards = {"c1", "c2"})
    {
        // The chain stops at the first step that fails. On success two requests have been used, so
        // the next one a test causes has index 2.
        build();
        return m_feed->count() == 1 && answer(0, kTabs) && m_feed->count() == 2 && answer(1, cardsReply(cards))
            && m_state->listState() == SectionState::Cards;
    }

    // The special cards' states of the rows shown, found by kind.
    AgentWorkbenchCardState *investorCard() const
    {
        // Searched anew on each call, so callers do not hold on to a card state across a reload.
        // Gives null when no row has such a card; tests check that once before using it.
        for (int row = 0; row < m_state->rows()->rowCount(); ++row)
            if (AgentWorkbenchCardState *card = m_state->agentWorkbenchCardState(row))
                return card;
        return nullptr;
    }
    ValueCommunicationCardState *valueCard() const
    {
        for (int row = 0; row < m_state->rows()->rowCount(); ++row)
            if (ValueCommunicationCardState *card = m_state->valueCommunicationCardState(row))
                return card;
        return nullptr;
    }

private slots:
    // QtTest calls this before each test and each data row, so the stored login of one row does
    // not reach the next.
    void init() { m_sandbox.reset(); }

    void cleanup()
    {
        // Users go before what they use: the state points at the context, and both reach the
        // request scripts through their repositories. This also runs after a failed check, when a
        // test has returned early with requests still open.
        m_state.reset();
        m_context.reset();
        m_feed.reset();
        m_quotes.reset();
    }

    // What the list shows through the first load, reply by reply.
    void firstLoadStates_data()
    {
        // The number of replies sets how far the load gets: none leaves the tabs request open, one
        // settles the tabs, two settle the first page as well.
        QTest::addColumn<QList<Json>>("replies");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("tabs loading") << QList<Json>{} << int(SectionState::LoadingTabs) << SectionState::kLoadingText
                                      << 0;
        // The server's own message is shown for a failure, while the loading and empty states use
        // the section's fixed texts.
        QTest::newRow("tabs failed") << QList<Json>{failure("筛选坏了")} << int(SectionState::TabsError)
                                     << QStringLiteral("筛选坏了") << 0;
        QTest::newRow("no tabs") << QList<Json>{kNoTabs} << int(SectionState::NoTabs) << SectionState::kNoTabsText << 0;
        QTest::newRow("first page loading") << QList<Json>{kTabs} << int(SectionState::Loading)
                                            << SectionState::kLoadingText << 0;
        QTest::newRow("page failed") << QList<Json>{kTabs, failure("卡片坏了")} << int(SectionState::Error)
                                     << QStringLiteral("卡片坏了") << 0;
        QTest::newRow("cards") << QList<Json>{kTabs, cardsReply({"c1", "c2", "c3"})} << int(SectionState::Cards)
                               << QString() << 3;
        QTest::newRow("no cards") << QList<Json>{kTabs, cardsReply({})} << int(SectionState::Empty)
                                  << SectionState::kEmptyText << 0;
    }

    void firstLoadStates()
    {
        QFETCH(QList<Json>, replies);
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(int, rows);
        build();
        // Each reply answers the newest request, which is the one the previous reply set off:
        // first tabs, then cards.
        for (const Json &reply : replies)
            QVERIFY(answerLast(reply));
        QCOMPARE(int(m_state->listState()), state);
        QCOMPARE(m_state->stateMessage(), message);
        QCOMPARE(m_state->rows()->rowCount(), rows);
        // A single page: the reply's count ends paging, no footer.
        QVERIFY(!m_state->showsFooter());
    }

    // The error panels' retry reloads tabs and cards.
    void retryAfterTabFailure()
    {
        build();
        QVERIFY(answer(0, failure("筛选坏了")));
        QCOMPARE(m_state->listState(), SectionState::TabsError);
        // There are no cards to keep here, so the list returns to LoadingTabs; in reloadStates the
        // same call leaves the cards visible.
        m_state->retry();
        QCOMPARE(m_feed->countTo(kTabsPath), 2);
        QCOMPARE(m_state->listState(), SectionState::LoadingTabs);
        QVERIFY(answerLast(kTabs));
        QVERIFY(answerLast(cardsReply({"c1"})));
        QCOMPARE(m_state->listState(), SectionState::Cards);
        QCOMPARE(m_state->rows()->rowCount(), 1);
    }

    void missingCompanyShowsNoTabs()
    {
        // Without a stock code no request goes out at all, and the list settles on NoTabs instead
        // of waiting in LoadingTabs.
        build(Json{{"user_type", 1}});
        QCOMPARE(m_feed->count(), 0);
        QCOMPARE(m_state->listState(), SectionState::NoTabs);
        QCOMPARE(m_state->stateMessage(), SectionState::kNoTabsText);
    }

    // A refresh keeps the cards with the footer; a failed tab reload then
    // offers a retry instead of calling the tab empty.
    void reloadStates()
    {
        QVERIFY(buildShowing());
        // Catches rows being cleared and refilled during the refresh, which the unchanged row
        // count alone would not reveal.
        QSignalSpy reset(m_state->rows(), &QAbstractItemModel::modelReset);
        m_state->retry();
        QCOMPARE(m_feed->count(), 3);
        QCOMPARE(m_state->listState(), SectionState::Cards);
        QVERIFY(m_state->showsFooter());
        QVERIFY(!m_state->isLoadingMore());
        QCOMPARE(m_state->rows()->rowCount(), 2);
        QCOMPARE(reset.count(), 0);

        QVERIFY(answer(2, failure("筛选坏了")));
        // The state is Error rather than TabsError because tabs had already been loaded once. The
        // old cards are dropped only now that the reload has failed.
        QCOMPARE(m_state->listState(), SectionState::Error);
        QCOMPARE(m_state->stateMessage(), QStringLiteral("筛选坏了"));
        QCOMPARE(m_state->rows()->rowCount(), 0);
        QVERIFY(!m_state->showsFooter());
        m_state->retry();
        // Three in total: the first load, the refresh and this retry.
        QCOMPARE(m_feed->countTo(kTabsPath), 3);
    }

    // A new sequence asks again (forced reload); blanks alone change nothing.
    void targetTab_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("tabSent"); // empty: no request
        // The tab is already selected, so the higher sequence number alone causes the request.
        QTest::newRow("same key, new sequence") << "notice" << 2 << "notice_v";
        QTest::newRow("blanks only, same sequence") << "  notice " << 1 << QString();
        QTest::newRow("same key and sequence") << "notice" << 1 << QString();
        // Matches the label after trimming, since the tab's key is "rep". The changed target is
        // enough, even though the sequence stays at 1.
        QTest::newRow("another tab by label") << " 研报 " << 1 << "report_v";
        // A blank key names no tab, so even a new sequence is ignored.
        QTest::newRow("blank key, new sequence") << "  " << 2 << QString();
    }

    void targetTab()
    {
        QFETCH(QString, key);
        QFETCH(int, sequence);
        QFETCH(QString, tabSent);
        build(profileFor("600519"), QStringLiteral("notice"), 1);
        QVERIFY(answer(0, kTabs));
        QCOMPARE(m_feed->count(), 2);
        QCOMPARE(paramSent(1, "tab"), QStringLiteral("notice_v")); // pending target selected on arrival
        QVERIFY(answer(1, cardsReply({"c1"})));

        m_state->setTargetCategory(key, sequence);
        if (tabSent.isEmpty()) {
            // No waiting is needed to rule out a request: setTargetCategory sends at once when it
            // sends, as the checks below for the other rows show.
            QCOMPARE(m_feed->count(), 2);
            return;
        }
        QCOMPARE(m_feed->count(), 3);
        QCOMPARE(paramSent(2, "tab"), tabSent);
        QCOMPARE(m_state->viewModel()->selectedTabRequestValue(), tabSent);
    }

    // Key and sequence written one after the other select once.
    void targetPropertiesCoalesce()
    {
        QVERIFY(buildShowing());
        m_state->setTargetCategoryKey(QStringLiteral("notice"));
        m_state->setTargetCategoryRequestSequence(5);
        // Nothing is sent yet, because the two setters put the selection off to the event loop.
        // Selecting inside each setter would send one request for the key and another for the
        // sequence.
        QCOMPARE(m_feed->count(), 2);
        QTRY_COMPARE(m_feed->count(), 3);
        // Gives a second postponed selection the chance to run, so that a duplicate request would
        // show up in the next check.
        QCoreApplication::processEvents();
        QCOMPARE(m_feed->count(), 3);
        QCOMPARE(paramSent(2, "tab"), QStringLiteral("notice_v"));
    }

    void followsTheBoundCompany()
    {
        QVERIFY(buildShowing());
        // Storing the new login does not reach the section by itself; the sync call below makes
        // the context take it over and notify.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), profileFor("000001"));
        m_context->syncFromAuth();
        QCOMPARE(m_state->viewModel()->stockCode(), QStringLiteral("000001"));
        QCOMPARE(m_feed->count(), 3);
        QCOMPARE(m_feed->at(2).path, kTabsPath);
        QCOMPARE(paramSent(2, "stock_code"), QStringLiteral("000001"));
        QCOMPARE(m_state->listState(), SectionState::LoadingTabs);
        // Unlike in a refresh, the rows go at once, since they belong to the previous company.
        QCOMPARE(m_state->rows()->rowCount(), 0);

        // The same company notified again changes nothing.
        m_context->syncFromAuthForced();
        QCOMPARE(m_feed->count(), 3);
    }

    void shouldLoadMore_data()
    {
        QTest::addColumn<qreal>("remaining");
        QTest::addColumn<bool>("expected");
        // The limit is inclusive: 240 pixels left loads, 241 does not. Zero and negative
        // distances, as when scrolled past the end, count as near the end.
        QTest::newRow("240 left") << qreal(240) << true;
        QTest::newRow("241 left") << qreal(241) << false;
        QTest::newRow("at the end") << qreal(0) << true;
        QTest::newRow("overscrolled") << qreal(-30) << true;
    }

    void shouldLoadMore()
    {
        QFETCH(qreal, remaining);
        QFETCH(bool, expected);
        QVERIFY(buildShowing());
        // Cards shown, paging ended by the reply's count.
        QVERIFY(!SectionState::shouldLoadMore(remaining, *m_state->viewModel()));
        // A refresh reopens paging while the cards stay.
        m_state->retry();
        // With cards shown and paging open again, the answer now depends on the distance alone.
        QCOMPARE(SectionState::shouldLoadMore(remaining, *m_state->viewModel()), expected);
    }

    // From scroll positions: the next page starts once 240 or fewer pixels remain.
    void maybeLoadMoreFromScroll()
    {
        QVERIFY(buildShowing());
        m_state->retry(); // reloading the tabs: hasMore again, cards kept
        QCOMPARE(m_feed->count(), 3);
        // The distance is the first argument less the other two: 1000 - 0 - 759 = 241, one pixel
        // too many.
        QVERIFY(!m_state->maybeLoadMore(1000, 0, 759)); // 241 left
        QCOMPARE(m_feed->count(), 3);
        QVERIFY(m_state->maybeLoadMore(1000, 1, 759)); // 240 left
        // The page request goes out although the tabs reload at index 2 is still unanswered.
        QCOMPARE(m_feed->count(), 4);
        QCOMPARE(m_feed->at(3).path, kCardsPath);
        QVERIFY(m_state->isLoadingMore());
        // 1000 - 300 - 759 = -59 is well within the limit, so the refusal comes from the page
        // already being loaded.
        QVERIFY(!m_state->maybeLoadMore(1000, 300, 759)); // already loading
        QCOMPARE(m_feed->count(), 4);
    }

    void columnsForWidth_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // Two columns start at exactly 560 on the desktop layout; on mobile even 900 stays at one.
        QTest::newRow("desktop 560") << true << qreal(560) << 2;
        QTest::newRow("desktop 559") << true << qreal(559) << 1;
        QTest::newRow("mobile 900") << false << qreal(900) << 1;
    }

    void columnsForWidth()
    {
        QFETCH(bool, desktop);
        QFETCH(qreal, width);
        QFETCH(int, columns);
        build();
        m_state->setIsDesktop(desktop);
        QCOMPARE(m_state->columnsForWidth(width), columns);
        // The list's width and the layout set the rows' columns, in either order.
        m_state->setListWidth(width);
        QCOMPARE(m_state->rows()->columns(), columns);
        // Switching away and back makes the rows recompute their columns from the stored width.
        // The mobile row passes through the desktop layout here and must return to one column.
        m_state->setIsDesktop(!desktop);
        m_state->setIsDesktop(desktop);
        QCOMPARE(m_state->rows()->columns(), columns);
    }

    void reportGenerationReloadsTheCategory_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("tabSent");
        // An unset or blank category falls back to the request value of the selected tab, which is
        // the first one here.
        QTest::newRow("no category: the selected tab") << QString() << "all_v";
        QTest::newRow("blank category: the selected tab") << "   " << "all_v";
        // The trimmed value is sent as it is, although no tab in kTabs has the value "x".
        QTest::newRow("category with blanks") << "  x " << "x";
    }

    void reportGenerationReloadsTheCategory()
    {
        QFETCH(QString, selected);
        QFETCH(QString, tabSent);
        QVERIFY(buildShowing());
        m_state->setSelectedCategoryValue(selected);
        // The task runs up to its first wait before returning, so the request can be checked on
        // the next line. Keeping it in a variable lets the test see when it finishes.
        QCoro::Task<void> reloading = m_state->handleReportGenerationCompleted();
        QCOMPARE(m_feed->count(), 3);
        // Only the cards are asked for again; the tabs are left alone.
        QCOMPARE(m_feed->at(2).path, kCardsPath);
        QCOMPARE(paramSent(2, "tab"), tabSent);
        QVERIFY(!reloading.isReady());
        QVERIFY(answer(2, cardsReply({"c9"})));
        // The reply's delivery and the end of the task may fall in different turns of the event
        // loop, so the task is waited for separately.
        QVERIFY(QTest::qWaitFor([&] { return reloading.isReady(); }));
        QCOMPARE(m_state->rows()->rowCount(), 1);
    }

    // Paging and changing the type of both cards' materials runs through the
    // section's own callbacks: each tap records the query and reloads the tab.
    // The last tap is left waiting while the section goes away. (A temporary
    // built inside the callbacks' co_await was destroyed twice: heap
    // corruption after a few taps, seen under valgrind or ASan.)
    void materialQueriesThroughTheSectionCallbacks()
    {
        build();
        QVERIFY(answer(0, kTabs));
        QVERIFY(answer(1, workbenchCardsReply()));
        QCOMPARE(m_state->rows()->rowCount(), 2);
        QVERIFY(investorCard());
        QVERIFY(valueCard());

        // Types built at run time, as QML hands them over (a literal's data is never freed).
        const QString qa = QString::fromLatin1("q") + QLatin1Char('a');
        const QString video = QString::fromLatin1("vid") + QString::fromLatin1("eo");
        // Each tap and what the list then holds for that card: its type (null:
        // not checked) and page.
        struct Tap
        {
            bool investor;
            QString type; // null: a page tap
            int page;
        };
        // Replies put both cards back on page 1, so each page tap here names a page other than the
        // one shown and must send a request. A change of type starts again at page 1: the investor
        // card asks for page 2, then for "qa" at page 1, then for page 3 of it.
        const QList<Tap> taps{{true, {}, 2},    {false, {}, 3},    {true, qa, 1}, {false, video, 1},
                              {true, {}, 3},    {false, {}, 2},    {true, {}, 2}, {false, {}, 3}};
        for (const Tap &tap : taps) {
            const qsizetype sent = m_feed->count();
            if (tap.investor && tap.type.isNull())
                investorCard()->selectMaterialPage(tap.page);
            else if (tap.investor)
                investorCard()->selectMaterialType(tap.type);
            else if (tap.type.isNull())
                valueCard()->selectMaterialPage(tap.page);
            else
                valueCard()->selectMaterialType(tap.type);
            QCOMPARE(m_feed->count(), sent + 1);
            QCOMPARE(m_feed->last().path, kCardsPath);
            const FeedListViewModel::WorkbenchMaterialQuery query = m_state->viewModel()->workbenchMaterialQuery();
            // One query object holds both cards' choices, so the tapped card's side is read. This
            // happens before the reply, which reports page 1 again.
            QCOMPARE(tap.investor ? query.investorPage : query.valuePage, tap.page);
            if (!tap.type.isNull())
                QCOMPARE(tap.investor ? query.investorType : query.valueType, tap.type);
            QVERIFY(answerLast(workbenchCardsReply()));
            // The callbacks are still suspended when the reply is delivered and clear the loading
            // marks once they resume.
            QTRY_VERIFY(!investorCard()->materialLoading() && !valueCard()->materialsLoading());
        }

        // One more tap of each, then the page goes while their reload is pending.
        investorCard()->selectMaterialPage(3);
        // Sent while the investor card's reload is still open, so both cards are loading when the
        // section goes away.
        valueCard()->selectMaterialPage(2);
        QCOMPARE(m_feed->last().path, kCardsPath);
        QVERIFY(investorCard()->materialLoading());
        QVERIFY(valueCard()->materialsLoading());
        // The state goes first, so the queries resume after the object that started them is gone.
        // Resetting m_feed earlier would end them while it still exists and miss that case.
        m_state.reset();
        m_context.reset();
        m_feed.reset(); // fails the pending request: the suspended queries resume and end
        // Runs the events that the ended queries have queued before the test returns.
        QTest::qWait(0);
    }

    // "›" asks for page 2 and the reply shows page 1 again: choosing "2" then
    // asks again, while choosing the page shown asks nothing.
    void pageChoiceComparesWithThePageShown_data()
    {
        QTest::addColumn<bool>("investor");
        QTest::newRow("investor materials") << true;
        QTest::newRow("value materials") << false;
    }

    void pageChoiceComparesWithThePageShown()
    {
        QFETCH(bool, investor);
        build();
        QVERIFY(answer(0, kTabs));
        QVERIFY(answer(1, workbenchCardsReply()));
        const auto choose = [&](int page) {
            if (investor)
                investorCard()->selectMaterialPage(page);
            else
                valueCard()->selectMaterialPage(page);
        };
        const auto shownPage = [&] { return investor ? investorCard()->materialPage() : valueCard()->page(); };
        const auto loading = [&] { return investorCard()->materialLoading() || valueCard()->materialsLoading(); };

        // Round one moves from the shown page 1 to 2. Round two asks for 2 again: comparing with
        // the last page asked for would send nothing, comparing with the page shown (still 1)
        // sends a request.
        for (int round = 1; round <= 2; ++round) {
            const qsizetype sent = m_feed->count();
            choose(2);
            QCOMPARE(m_feed->count(), sent + 1);
            QCOMPARE(m_feed->last().path, kCardsPath);
            QVERIFY(answerLast(workbenchCardsReply()));
            QTRY_VERIFY(!loading());
            QCOMPARE(shownPage(), 1);
        }
        choose(1);
        // Two requests from the first load and one per round make four; choosing the shown page 1
        // added none.
        QCOMPARE(m_feed->count(), 4);
        QVERIFY(!loading());
    }

    void reportGenerationAfterDisposeDoesNothing()
    {
        QVERIFY(buildShowing());
        m_state->dispose();
        QCoro::Task<void> reloading = m_state->handleReportGenerationCompleted();
        // After dispose the task completes without waiting, so a caller awaiting it does not hang.
        QVERIFY(reloading.isReady());
        QCOMPARE(m_feed->count(), 2);
    }

    void completedReportTasks()
    {
        build();
        // A blank id is not recorded; otherwise the blank lookups below would find it.
        m_state->handleReportTaskCompleted(QStringLiteral("   "));
        QVERIFY(!m_state->isReportTaskCompleted(QString()));
        QVERIFY(!m_state->isReportTaskCompleted(QStringLiteral("   ")));
        // Ids are trimmed both when stored and when looked up, so " t1 " and "  t1" are the same
        // task.
        m_state->handleReportTaskCompleted(QStringLiteral(" t1 "));
        QVERIFY(m_state->isReportTaskCompleted(QStringLiteral("t1")));
        QVERIFY(m_state->isReportTaskCompleted(QStringLiteral("  t1")));
        QVERIFY(!m_state->isReportTaskCompleted(QStringLiteral("t2")));
    }

    void narrativeReportAction_data()
    {
        QTest::addColumn<QList<FeedItem>>("items");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expectedItem"); // empty: nothing runs
        QTest::addColumn<QString>("expectedAction");

        // A report button is recognised by its key, as with view_report and its empty target, or
        // by its target, as with report_preview. The chat button is neither.
        const FeedItemAction chat = sectionAction("ask", "ai_chat");
        const FeedItemAction view = sectionAction("view_report", "");
        const FeedItemAction preview = sectionAction("open", "report_preview");
        // Item b has the chat button first, so the lookup must go past it to reach "open".
        const QList<FeedItem> plain{makeItem("a", {chat}), makeItem("b", {chat, preview}), makeItem("c", {view})};
        QTest::newRow("id with blanks") << plain << "  b " << "b" << "open";
        QTest::newRow("view_report key") << plain << "c" << "c" << "view_report";
        QTest::newRow("no report button") << plain << "a" << QString() << QString();
        QTest::newRow("unknown id") << plain << "zz" << QString() << QString();
        QTest::newRow("blank id") << plain << "  " << QString() << QString();
        // The first report button decides. As it is disabled, nothing runs, even though an enabled
        // view_report follows it.
        QTest::newRow("disabled report button")
            << QList<FeedItem>{makeItem("d", {sectionAction("open", "report", false), view})} << "d" << QString()
            << QString();

        // The brief has no buttons of its own. The wanted id belongs to the card nested in its
        // data, and that card, not the brief, is returned as the item.
        FeedItem brief = makeItem("brief");
        brief.contentSubtype = QStringLiteral("market_value_management");
        brief.data = Json{{"analysis_report",
                           {{"card",
                             {{"feed_item_id", "rep-1"},
                              {"title", "市值分析报告"},
                              {"action_descriptors",
                               Json::array({Json{{"key", "ask"}, {"label", "问"}, {"target", "ai_chat"}},
                                            Json{{"key", "view_report"}, {"label", "查阅"}}})}}}}}};
        QTest::newRow("analysis report inside a brief") << QList<FeedItem>{plain.first(), brief} << "rep-1" << "rep-1"
                                                        << "view_report";
        // Differs only in letter case, so this row requires the subtype to match exactly.
        FeedItem otherSubtype = brief;
        otherSubtype.contentSubtype = QStringLiteral("Market_Value_Management");
        QTest::newRow("report inside another subtype") << QList<FeedItem>{otherSubtype} << "rep-1" << QString()
                                                       << QString();
        FeedItem textReport = brief;
        // The report is a string here instead of an object; the lookup must come back empty and
        // not fail on the type.
        textReport.data = Json{{"analysis_report", "{\"card\":{\"feed_item_id\":\"rep-1\"}}"}};
        QTest::newRow("report given as text") << QList<FeedItem>{textReport} << "rep-1" << QString() << QString();
    }

    void narrativeReportAction()
    {
        QFETCH(QList<FeedItem>, items);
        QFETCH(QString, id);
        QFETCH(QString, expectedItem);
        QFETCH(QString, expectedAction);
        // The lookup is a static function over a plain list, so this test needs neither build()
        // nor any request.
        const std::optional<FeedItemActionContext> context = SectionState::narrativeReportActionIn(items, id);
        // Checked before the context is read, so a missing result fails here and is not
        // dereferenced below.
        QCOMPARE(context.has_value(), !expectedItem.isEmpty());
        if (context) {
            QCOMPARE(context->item.feedItemId, expectedItem);
            QCOMPARE(context->action.key, expectedAction);
        }
    }

    // The opener and the card taps leave through the state's signals.
    void actionsLeaveThroughTheState()
    {
        QVERIFY(buildShowing({"c1", "c2"}));
        QSignalSpy actions(m_state.get(), &SectionState::actionRequested);
        m_state->openNarrativeReport(QStringLiteral(" c2 "));
        m_state->openNarrativeReport(QStringLiteral("nope"));
        // The id with blanks found c2 and the unknown id emitted nothing, hence one signal from
        // two calls.
        QCOMPARE(actions.count(), 1);
        auto context = actions.at(0).at(0).value<FeedItemActionContext>();
        QCOMPARE(context.item.feedItemId, QStringLiteral("c2"));
        QCOMPARE(context.action.key, QStringLiteral("view"));

        // Each card has its own row in this layout, so row 0 is c1 and row 1 is c2.
        m_state->rows()->tapCard(0, 0);
        m_state->rows()->triggerAction(1, 0, 0);
        QCOMPARE(actions.count(), 3);
        QCOMPARE(actions.at(1).at(0).value<FeedItemActionContext>().item.feedItemId, QStringLiteral("c1"));
        QCOMPARE(actions.at(2).at(0).value<FeedItemActionContext>().item.feedItemId, QStringLiteral("c2"));
    }

    void controllerFollowsTheState()
    {
        QVERIFY(buildShowing());
        FeedListController first;
        FeedListController second;
        m_state->setController(&first);
        QVERIFY(first.isAttached());

        // The controller refreshes the section's list.
        QCoro::Task<void> refreshing = first.refresh();
        QCOMPARE(m_feed->countTo(kTabsPath), 2);

        // A state has one controller at a time: attaching the second must release the first.
        m_state->setController(&second);
        QVERIFY(!first.isAttached());
        QVERIFY(second.isAttached());
        // Destroying the state must detach the controller, which outlives it here and would
        // otherwise still count as attached.
        m_state.reset();
        QVERIFY(!second.isAttached());
    }

    void disposeStopsEverything()
    {
        QVERIFY(buildShowing());
        m_state->dispose();
        QVERIFY(m_state->viewModel()->isDisposed());
        // From here each trigger that normally sends a request is tried once: a company change, a
        // new target, a retry and scrolling. The count must stay at the two requests of the first
        // load.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), profileFor("000001"));
        m_context->syncFromAuth();
        m_state->setTargetCategory(QStringLiteral("notice"), 9);
        m_state->retry();
        // Zero pixels remain, which is within the loading limit, so only the disposal can explain
        // the refusal.
        QVERIFY(!m_state->maybeLoadMore(0, 0, 0));
        QCOMPARE(m_feed->count(), 2);
    }
};

// Supplies main() for the class. The moc output is included after it because a Q_OBJECT class
// defined in a source file needs its generated code in the same file.
TVR_TEST_GUILESS_MAIN(TstFeedListSectionState)
#include "tst_feed_list_section_state.moc"
