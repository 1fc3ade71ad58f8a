/*
 * Exercises the home screen's view model and the small classes around it: tab navigation, the
 * generating-count badge, the feed models, category requests, the quote header, swipe gestures and
 * the AI hooks. Cases that need a session call signIn(), which stores the login and rebuilds the
 * application services, and then start a HomeViewModel, mostly through makeHome(). Quote, feed and
 * count requests normally wait in scripted doubles until the test answers them, so state can be
 * checked between a request and its reply. Two cases talk over HTTP to a local fake platform
 * instead. The remaining table-driven cases call static functions or plain gesture objects without
 * a session.
 */
#include "app/app_services.h"
#include "support/count_only_workbench_repository.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/task_launcher.h"
#include "data/repositories/api_workbench_output_repository.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "data/services/workbench_output_service.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_navigation.h"
#include "navigation/home_navigation_controller.h"
#include "support/scripted_chat_repository.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "state/chat/chat_session.h"
#include "views_models/home/home_nav_page_physics.h"
#include "views_models/feed/feed_list_section_state.h"
#include "views_models/home/home_view_model.h"
#include "views_models/home/page_boundary_gesture.h"
#include "state/stock_context.h"
#include "views_models/home/stock_header_info.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// The default profile of signIn(). Its stock_code is the company that request bodies and model
// codes are compared with, so changing it means changing those expectations too.
const Json kOrdinaryProfile{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}};

// The generating count answered by the test, call by call.
class ScriptedWorkbenchRepository final : public testing::CountOnlyWorkbenchRepository
{
public:
    // One request that waits for its answer. QPromise cannot be copied, so it sits behind a shared
    // pointer that the list entry and the suspended coroutine both hold.
    struct Call
    {
        QString stockCode;
        std::shared_ptr<QPromise<int>> promise;
    };
    QList<Call> calls;

    // Records the call and then suspends on its future until reply() finishes the promise. A QCoro
    // task runs eagerly up to its first suspension, so the entry is in `calls` before the caller
    // gets the task back; tests rely on that when they check calls.size() right after a trigger.
    QCoro::Task<int> fetchGeneratingOutputCount(QString stockCode) override
    {
        auto promise = std::make_shared<QPromise<int>>();
        promise->start();
        QFuture<int> future = promise->future();
        calls.append({stockCode, promise});
        const int count = co_await future;
        co_return count;
    }
    // Answers the request with index i in order of arrival. The waiting coroutine resumes through
    // the event loop, not inside this call, which is why the tests follow it with a QTRY macro or
    // qWait().
    void reply(qsizetype i, int count)
    {
        // The result has to be added before finish(): a finished promise takes no more results.
        calls[i].promise->addResult(count);
        calls[i].promise->finish();
    }
    // Answers with 0 whatever is still open. A promise destroyed unfinished cancels its future,
    // and a coroutine waiting on it would then find no result to read.
    ~ScriptedWorkbenchRepository() override
    {
        for (auto &call : calls) {
            if (!call.promise->future().isFinished()) {
                call.promise->addResult(0);
                call.promise->finish();
            }
        }
    }
};

// The workbench repository the services hold; each test points it at its own double.
class ForwardingWorkbenchRepository final : public testing::CountOnlyWorkbenchRepository
{
public:
    // Empty after signIn() and dereferenced without a check, so it must be set before a started
    // view model asks for its first count.
    std::shared_ptr<WorkbenchOutputRepository> target;

    QCoro::Task<int> fetchGeneratingOutputCount(QString stockCode) override
    {
        // The local copy keeps the repository alive across the co_await, even if a test points
        // `target` elsewhere in the meantime.
        const auto repository = target;
        const int count = co_await repository->fetchGeneratingOutputCount(std::move(stockCode));
        co_return count;
    }
};

// Gives QCOMPARE an exact QList<int> to set against the expected list, since both sides must have
// the same type.
QList<int> ints(const QList<int> &list)
{
    return list;
}

// Keeps the row order of the list model, because the order itself is under test: the research
// assistant's rows read 4, 5, 3, 1.
QList<int> tabOrder(const HomeViewModel &vm)
{
    QList<int> out;
    for (const HomeTabEntry &tab : vm.navigator()->tabs()->items())
        out.append(tab.tabIndex);
    return out;
}

// The visible tabs whose pages the pager may build.
QList<int> builtTabs(const HomeViewModel &vm)
{
    QList<int> out;
    for (const HomeTabEntry &tab : vm.navigator()->tabs()->items()) {
        if (tab.built)
            out.append(tab.tabIndex);
    }
    // Sorted so that expectations can be written in ascending order whatever the page order: rows
    // 4, 5, 3 come out as 3, 4, 5.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Qt Test runs all slots on one instance, so the members outlive a single case. signIn() replaces
// the services, the workbench and chat doubles and the feed script; a case that skips it must not
// count on what they hold.
class TstHomeViewModel : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Not replaced by signIn(), so quote requests pile up over the cases. That is why tests
    // address the newest one with last() or replyLast() and not by index.
    testing::ScriptedRequests m_quotes;
    // The feed requests of every repository the home screen makes.
    std::unique_ptr<testing::ScriptedRequests> m_feed;
    // Counts the factory calls since the last signIn(), which shows whether the feed models share
    // a repository or get one each.
    int m_feedRepositoriesMade = 0;
    std::shared_ptr<ForwardingWorkbenchRepository> m_workbench;
    std::shared_ptr<testing::ScriptedChatRepository> m_chat;
    // Declared after m_quotes and m_feed, so on destruction the services go before the scripts
    // that their repositories send requests to. View models take a raw pointer to the services and
    // must be gone before signIn() replaces them.
    std::unique_ptr<AppServices> m_services;
    // Borrowed from m_services and fetched again by each signIn(); a copy kept across a sign-in
    // would dangle.
    StockContext *m_context = nullptr;

    // An ordinary user, or the research assistant when `research` is set.
    void signIn(bool research, const Json &profile = kOrdinaryProfile)
    {
        m_sandbox.reset();
        // The account has both agents in either case. The id selected below alone decides the kind
        // of user: 203 gives the research assistant, 201 the ordinary one.
        const QList<CommonAgent> agents{CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")},
                                        CommonAgent{QStringLiteral("203"), QStringLiteral("投研助手")}};
        // Blocks until the login is stored, so the services constructed further down start from a
        // complete session.
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"), agents, profile));
        QCoro::waitFor(AuthManager::updateAgentId(research ? QStringLiteral("203") : QStringLiteral("201")));
        QCOMPARE(AuthManager::isInvestmentResearchAssistant(), research);
        // The old services are destroyed here, before m_feed is replaced below, because their feed
        // repositories were made from the old script.
        m_services.reset();
        m_workbench = std::make_shared<ForwardingWorkbenchRepository>();
        m_chat = std::make_shared<testing::ScriptedChatRepository>();
        // Quotes pass through the real repository and service and are scripted only at the request
        // level. With a company bound, construction already sends a quote request, which the
        // header tests answer right after signIn(). The workbench slot gets the forwarder, so a
        // test can still choose its double once the services exist.
        m_services = std::make_unique<AppServices>(
            AppServices::Repositories{
                std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes.function())), m_workbench, {},
                {}, m_chat},
            StockContext::Options{std::chrono::hours(1), {}});
        m_context = m_services->stockContext();
        m_feed = std::make_unique<testing::ScriptedRequests>();
        m_feedRepositoriesMade = 0;
        // Reads m_feed when a repository is made, not when the factory is set. All repositories
        // write to the same script, so m_feed lists their requests in one common order.
        m_services->setFeedRepositoryFactory([this] {
            ++m_feedRepositoriesMade;
            return std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_feed->function()));
        });
    }

    // Starts a home screen in the order the code needs: the count repository first, then
    // construction, then the initial tab and the badge interval, and start() last because it sends
    // the first requests. Without `repo` the counts go to a fresh scripted double that the test
    // does not hold, so they stay unanswered.
    std::unique_ptr<HomeViewModel> makeHome(int initialIndex, std::shared_ptr<WorkbenchOutputRepository> repo = {})
    {
        m_workbench->target = repo ? repo : std::make_shared<ScriptedWorkbenchRepository>();
        auto vm = std::make_unique<HomeViewModel>(m_services.get());
        vm->navigator()->setInitialIndex(initialIndex);
        // One hour in milliseconds. No timed poll can fall into a test, so the recorded count
        // requests come only from start() and from explicit triggers.
        vm->badge()->setIntervalMs(3'600'000);
        vm->start();
        return vm;
    }

private slots:
    // `pages` lists tab indices in page order, while `tableSize` also counts hidden entries.
    void tabTables_data()
    {
        QTest::addColumn<bool>("research");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("tableSize");
        QTest::newRow("ordinary") << false << QList<int>{0, 1, 2, 3} << 4;
        // Six entries but four pages: tabs 0 and 2 stay in the table as hidden entries, so a tab
        // index still works as a position in it.
        QTest::newRow("research assistant") << true << QList<int>{4, 5, 3, 1} << 6;
    }
    void tabTables()
    {
        QFETCH(bool, research);
        QFETCH(QList<int>, pages);
        QFETCH(int, tableSize);
        const HomeTabTable table = HomeTabTable::forUser(research);
        QCOMPARE(table.size(), tableSize);
        QList<int> order;
        for (const HomeNavItem &item : table.visibleEntries())
            order.append(item.tabIndex);
        QCOMPARE(order, pages);
        for (int page = 0; page < pages.size(); ++page) {
            // The two mappings are inverse to each other on the visible pages. For the research
            // assistant page 2 gives tab 3, and tab 3 gives page 2.
            QCOMPARE(table.tabIndexForPage(page), pages.at(page));
            QCOMPARE(table.pageIndexForTab(pages.at(page)), page);
        }
        // Pages outside the list clamp; tabs without an entry map to page 0.
        QCOMPARE(table.tabIndexForPage(-3), pages.first());
        // For the research assistant -3 ends at tab 4 and 42 at tab 1, the two ends of the page
        // list and not the smallest and largest tab index.
        QCOMPARE(table.tabIndexForPage(42), pages.last());
        QCOMPARE(table.pageIndexForTab(9), 0);

        signIn(research);
        auto vm = makeHome(0);
        QCOMPARE(tabOrder(*vm), pages);
        QCOMPARE(vm->navigator()->isResearchAssistant(), research);
        const HomeTabListModel *tabs = vm->navigator()->tabs();
        // Row and page index agree while the tab index may not: for the research assistant row 0
        // has page 0 but tab 4.
        QCOMPARE(tabs->data(tabs->index(0), HomeTabListModel::PageIndexRole).toInt(), 0);
        QCOMPARE(tabs->data(tabs->index(0), HomeTabListModel::TabIndexRole).toInt(), pages.first());
        QCOMPARE(tabs->data(tabs->index(0), HomeTabListModel::LocationRole).toString(),
                 QStringLiteral("/app/") + tabs->at(0).key);
        // Every tab of both tables has a page of its own.
        for (int row = 0; row < tabs->rowCount(); ++row) {
            const int section = tabs->data(tabs->index(row), HomeTabListModel::SectionRole).toInt();
            // The role hands out the section as a number, so the enum value is cast before the two
            // are compared.
            QCOMPARE(section, int(homeTabSectionForKey(tabs->at(row).key)));
            QVERIFY(section != HomeTabSection::Other);
        }
    }

    // The page a tab's key asks for; a key the screen has no page for shows the tab's title.
    void tabSections_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<HomeTabSection>("section");
        QTest::newRow("feed") << "feed" << HomeTabSection::Feed;
        QTest::newRow("ai") << "ai" << HomeTabSection::Ai;
        QTest::newRow("database") << "database" << HomeTabSection::Database;
        QTest::newRow("workbench") << "workbench" << HomeTabSection::Workbench;
        QTest::newRow("strategy") << "strategy" << HomeTabSection::Strategy;
        QTest::newRow("factor dashboard") << "factor-dashboard" << HomeTabSection::FactorDashboard;
        QTest::newRow("unknown") << "calendar" << HomeTabSection::Other;
        // Keys are matched exactly, so a difference in case alone falls through to Other.
        QTest::newRow("case differs") << "Feed" << HomeTabSection::Other;
        QTest::newRow("empty") << "" << HomeTabSection::Other;
    }
    void tabSections()
    {
        QFETCH(QString, key);
        QFETCH(HomeTabSection, section);
        QCOMPARE(homeTabSectionForKey(key), section);
    }

    // Where a location's section lands, and which tabs get their pages.
    void initialTab_data()
    {
        // `initialIndex` is what the location asks for; `tab` and `page` are where it lands after
        // clamping and the visibility check. `visited` holds the landed tab with its neighbouring
        // pages, and `built` the visible tabs that get a page.
        QTest::addColumn<bool>("research");
        QTest::addColumn<int>("initialIndex");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("visited");
        QTest::addColumn<QList<int>>("built");
        // Tab 2 is page 2, so its neighbours, pages 1 and 3, are marked along with it.
        QTest::newRow("ordinary /app/database") << false << 2 << 2 << 2 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        QTest::newRow("ordinary /app/feed") << false << 0 << 0 << 0 << QList<int>{0, 1} << QList<int>{0, 1};
        // Clamped to the table first: the strategy and factor tabs become the last ordinary tab.
        QTest::newRow("ordinary /app/strategy") << false << 4 << 3 << 3 << QList<int>{2, 3} << QList<int>{2, 3};
        // 5 is clamped to 3, the last ordinary tab. It has a neighbour on one side only, so just
        // tab 2 joins it.
        QTest::newRow("ordinary /app/factor-dashboard") << false << 5 << 3 << 3 << QList<int>{2, 3} << QList<int>{2, 3};
        QTest::newRow("ordinary negative") << false << -1 << 0 << 0 << QList<int>{0, 1} << QList<int>{0, 1};
        // Hidden for the research assistant: the first visible entry.
        QTest::newRow("research /app/feed") << true << 0 << 4 << 0 << QList<int>{4, 5} << QList<int>{3, 4, 5};
        // Tab 4 is page 0 and its page neighbour is tab 5, hence {4, 5}. Tab 3 is built as well
        // without being visited: it is two pages away, but next to 4 by tab index.
        QTest::newRow("research /app/database") << true << 2 << 4 << 0 << QList<int>{4, 5} << QList<int>{3, 4, 5};
        // Tab 1 is visible for this user and sits on the last page, 3. Its only neighbour is page
        // 2, which is tab 3.
        QTest::newRow("research /app/ai") << true << 1 << 1 << 3 << QList<int>{1, 3} << QList<int>{1, 3};
    }
    void initialTab()
    {
        QFETCH(bool, research);
        QFETCH(int, initialIndex);
        QFETCH(int, tab);
        QFETCH(int, page);
        QFETCH(QList<int>, visited);
        QFETCH(QList<int>, built);
        signIn(research);
        auto vm = makeHome(initialIndex);
        QCOMPARE(vm->navigator()->currentTabIndex(), tab);
        QCOMPARE(vm->navigator()->currentPageIndex(), page);
        QCOMPARE(ints(vm->navigator()->visitedTabs()), visited);
        // The pager has pages only for visible tabs.
        QList<int> builtVisible;
        // items() holds the whole table with its hidden entries and is indexed by tab, so at(t)
        // takes a tab index and not a page.
        for (int t : builtTabs(*vm)) {
            if (HomeTabTable::forUser(research).items().at(t).visible)
                builtVisible.append(t);
        }
        QCOMPARE(builtVisible, built);
    }

    // One long sequence on a single view model: each step starts from the tab, pager position and
    // signal counts the previous one left, so steps cannot be moved or removed on their own.
    void selectTab()
    {
        signIn(false);
        auto vm = makeHome(0);
        // Animations and jumps are requested only while a pager is attached, so this has to come
        // before the steps that count them.
        vm->navigator()->setPagerAttached(true);
        vm->navigator()->setPagerPosition(0);
        QSignalSpy sections(vm->navigator(), &HomeTabNavigator::sectionChanged);
        QSignalSpy animations(vm->navigator(), &HomeTabNavigator::pagerAnimateRequested);
        QSignalSpy jumps(vm->navigator(), &HomeTabNavigator::pagerJumpRequested);
        QSignalSpy redraws(vm->navigator(), &HomeTabNavigator::navigationStateChanged);

        // Outside the table: nothing at all.
        vm->navigator()->selectTab(9);
        vm->navigator()->selectTab(-1);
        QCOMPARE(redraws.count(), 0);

        // The current tab without a transition: no redraw, no location change.
        vm->navigator()->selectTab(0);
        QCOMPARE(redraws.count(), 0);
        QCOMPARE(sections.count(), 0);

        // The neighbouring page animates over 180 ms.
        vm->navigator()->selectTab(1);
        // The current tab changes at once, before the pager has moved. The transition pages record
        // the movement that is still to come.
        QCOMPARE(vm->navigator()->currentTabIndex(), 1);
        QCOMPARE(vm->navigator()->navTransitionFromPage(), 0);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), 1);
        QCOMPARE(sections.count(), 1);
        QCOMPARE(animations.count(), 1);
        // The signal carries the target page, a serial and the duration in milliseconds, in that
        // order.
        QCOMPARE(animations.first().at(0).toInt(), 1);
        QCOMPARE(animations.first().at(2).toInt(), 180);
        // Kept so that this animation's completion can be reported late, after another change has
        // replaced it.
        const int firstSerial = animations.first().at(1).toInt();

        // A later change overtakes it: the first completion does nothing.
        vm->navigator()->setPagerPosition(0.4);
        // From tab 1, with the pager at 0.4 on its way there, tab 3 is more than one page off, so
        // the navigator asks for a jump and not an animation.
        vm->navigator()->selectTab(3);
        QCOMPARE(jumps.count(), 1);
        QCOMPARE(jumps.first().at(0).toInt(), 3);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), 3);
        // The serial is no longer the newest one, so this report must neither move the selection
        // nor end the running transition to page 3.
        vm->navigator()->completeNavigationAnimation(firstSerial);
        QCOMPARE(vm->navigator()->currentTabIndex(), 3);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), 3);
        // The jump settles a frame later; a jump report for another page is stale.
        vm->navigator()->setPagerPosition(3);
        // Page 2 is not the target of the running jump, so the transition stays open. Only the
        // report for page 3 sets both transition pages back to -1.
        vm->navigator()->completeNavigationJump(2);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), 3);
        vm->navigator()->completeNavigationJump(3);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), -1);
        QCOMPARE(vm->navigator()->navTransitionFromPage(), -1);
        // Tab 2 was not selected up to here; it counts as visited as a neighbour of tabs 1 and 3.
        QVERIFY(ints(vm->navigator()->visitedTabs()).contains(2));

        // An animation that completes takes the tab of the page the pager reached.
        vm->navigator()->selectTab(2);
        QCOMPARE(animations.count(), 2);
        vm->navigator()->setPagerPosition(2.0);
        // This serial belongs to the newest animation, so the completion counts. The pager is at
        // 2.0, which gives page 2 and with it tab 2.
        vm->navigator()->completeNavigationAnimation(animations.last().at(1).toInt());
        QCOMPARE(vm->navigator()->currentTabIndex(), 2);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), -1);

        // Without an attached pager (desktop) a tab change neither animates nor jumps.
        vm->navigator()->setPagerAttached(false);
        vm->navigator()->selectTab(0);
        QCOMPARE(vm->navigator()->currentTabIndex(), 0);
        QCOMPARE(animations.count(), 2);
        QCOMPARE(jumps.count(), 1);
        QCOMPARE(vm->navigator()->navTransitionTargetPage(), -1);

        // A new location for the shown screen selects without reporting back.
        const int reported = sections.count();
        // On a running screen this still moves the selection, but without sectionChanged: the
        // location already says 2, and reporting it back would be circular.
        vm->navigator()->setInitialIndex(2);
        QCOMPARE(vm->navigator()->currentTabIndex(), 2);
        QCOMPARE(sections.count(), reported);
    }

    void selectTabForResearchAssistant()
    {
        signIn(true);
        // On tab 4 the pages of 4, 5 and 3 exist; tab 1 waits until it is visited.
        auto start = makeHome(0);
        // Tab 1 is the fourth visible tab and the only one without a page at this point.
        QCOMPARE(builtTabs(*start), (QList<int>{3, 4, 5}));
        start.reset();

        auto vm = makeHome(3);
        QCOMPARE(vm->navigator()->currentTabIndex(), 3);
        vm->navigator()->selectTab(2); // hidden: the first visible entry instead
        QCOMPARE(vm->navigator()->currentTabIndex(), 4);
        // The step counts pages, not tab indices. Tab 4 is page 0, so -1 leads nowhere and +1
        // reaches page 1, which is tab 5.
        vm->navigator()->selectAdjacentTab(4, -1); // before the first: nothing
        QCOMPARE(vm->navigator()->currentTabIndex(), 4);
        vm->navigator()->selectAdjacentTab(4, +1);
        QCOMPARE(vm->navigator()->currentTabIndex(), 5);
    }

    // A tab change marks pages built and swaps the top bar's buttons row by
    // row; neither list model is reset.
    void tabChangeUpdatesRowsInPlace()
    {
        signIn(false);
        auto vm = makeHome(0);
        HomeTabListModel *tabs = vm->navigator()->tabs();
        TopBarActionListModel *actions = vm->actions()->topBarActions();
        // The feed tab has two buttons and tab 2 has one, so the switch below must take away one
        // row and rewrite the other.
        QCOMPARE(actions->count(), 2);
        QSignalSpy tabResets(tabs, &QAbstractItemModel::modelReset);
        QSignalSpy tabChanges(tabs, &QAbstractItemModel::dataChanged);
        QSignalSpy actionResets(actions, &QAbstractItemModel::modelReset);
        QSignalSpy actionRemovals(actions, &QAbstractItemModel::rowsRemoved);

        vm->navigator()->selectTab(2);
        QCOMPARE(builtTabs(*vm), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(tabChanges.count(), 2); // tabs 2 and 3 became built
        QCOMPARE(actions->count(), 1);
        QCOMPARE(actions->at(0).label, QStringLiteral("搜索新来源"));
        QCOMPARE(actionRemovals.count(), 1);
        // A reset would make attached views rebuild their delegates, so both counters must stay at
        // zero while the rows change.
        QCOMPARE(tabResets.count(), 0);
        QCOMPARE(actionResets.count(), 0);
    }

    void pagingByTheUser()
    {
        signIn(false);
        auto vm = makeHome(0);
        QSignalSpy sections(vm->navigator(), &HomeTabNavigator::sectionChanged);
        // Takes a page index, as the pager reports it; for the ordinary user page and tab numbers
        // are the same. A report for the page already shown must not change the location.
        vm->navigator()->handleNavPageChanged(0); // the page of the current, visited tab
        QCOMPARE(sections.count(), 0);
        vm->navigator()->handleNavPageChanged(3);
        QCOMPARE(vm->navigator()->currentTabIndex(), 3);
        QCOMPARE(sections.count(), 1);
        // Tabs 0 and 1 come from the start on tab 0; landing on 3 adds itself and its neighbour 2.
        QCOMPARE(ints(vm->navigator()->visitedTabs()), (QList<int>{0, 1, 2, 3}));
    }

    // A swipe onto the deliverables tab does not refresh the badge; selecting it does.
    void deliverablesTabRefreshesTheBadge()
    {
        signIn(false);
        auto repo = std::make_shared<ScriptedWorkbenchRepository>();
        auto vm = makeHome(0, repo);
        // start() asks for a count straight away, without waiting for the first interval.
        QCOMPARE(repo->calls.size(), 1);
        repo->reply(0, 1);
        // The first refresh has to be finished before the next trigger, because a trigger during a
        // running request is merged into it and would not show up as a separate call at once.
        QTRY_VERIFY(!vm->badge()->isRefreshing());
        vm->navigator()->handleNavPageChanged(3);
        QCOMPARE(repo->calls.size(), 1);
        vm->navigator()->selectTab(3); // already current, still refreshed
        QCOMPARE(repo->calls.size(), 2);
    }

    // `from` and `target` are -1 when no transition runs; an item's progress is then 1 minus its
    // distance from the pager, never below 0. In a transition only the two end items share the
    // progress: at 1.5 between 0 and 3 each has 0.5, and going back from 3 to 0 at 2.4 the target
    // has (3 - 2.4) / 3 = 0.2.
    void itemProgress_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("page");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        QTest::addColumn<qreal>("progress");
        QTest::newRow("dragging 30% from tab 0, tab 0") << 0 << 0.3 << -1 << -1 << 0.7;
        QTest::newRow("dragging 30% from tab 0, tab 1") << 1 << 0.3 << -1 << -1 << 0.3;
        QTest::newRow("halfway") << 1 << 0.5 << -1 << -1 << 0.5;
        QTest::newRow("far item") << 3 << 0.3 << -1 << -1 << 0.0;
        QTest::newRow("jump 0 to 3, from item") << 0 << 1.5 << 0 << 3 << 0.5;
        QTest::newRow("jump 0 to 3, target item") << 3 << 1.5 << 0 << 3 << 0.5;
        // The pager stands exactly on page 1, yet item 1 stays at 0: items passed during a jump
        // must not light up.
        QTest::newRow("jump 0 to 3, passed item") << 1 << 1.0 << 0 << 3 << 0.0;
        QTest::newRow("jump back 3 to 0") << 0 << 2.4 << 3 << 0 << 0.2;
        QTest::newRow("overshoot clamps") << 3 << 3.5 << 0 << 3 << 1.0;
    }
    void itemProgress()
    {
        QFETCH(int, index);
        QFETCH(qreal, page);
        QFETCH(int, from);
        QFETCH(int, target);
        QFETCH(qreal, progress);
        // An absolute tolerance, because several rows expect 0.0 and a relative fuzzy comparison
        // is of no use against zero.
        QVERIFY(qAbs(HomeTabNavigator::itemProgress(index, page, from, target) - progress) < 1e-9);
    }

    void topBarActions_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("labels");
        // Tabs are given by tab index, not by page, so 5 is the factor dashboard, which only the
        // research assistant's table contains.
        QTest::newRow("feed") << 0 << QStringList{"可比公司管理", "订阅通知"};
        QTest::newRow("ai") << 1 << QStringList{"新建对话", "历史对话"};
        QTest::newRow("database") << 2 << QStringList{"搜索新来源"};
        QTest::newRow("deliverables") << 3 << QStringList{"订阅通知"};
        QTest::newRow("factor dashboard") << 5 << QStringList{"订阅通知"};
    }
    void topBarActions()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, labels);
        QStringList got;
        for (const TopBarAction &action : TopBarActionListModel::actionsForTab(tab))
            got.append(action.label);
        QCOMPARE(got, labels);
    }

    // Requests every interval against the fake platform, and none after disposal.
    void generatingCountPoll()
    {
        signIn(false);
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        // Four of the six entries count as generating: true, "TRUE", "1" and 2.0. The 0 and the
        // entry without the field do not.
        platform.setReply("POST", WorkbenchOutputService::kOutputListPath,
                          fake::Reply::json(R"({"state":1,"data":{"list":[{"is_generating":true},)"
                                            R"({"is_generating":"TRUE"},{"is_generating":0},{"is_generating":"1"},)"
                                            R"({"is_generating":2.0},{"name":"x"}]}})"));
        m_workbench->target = std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>());
        // Built by hand because makeHome() would set the interval to one hour. At 40 ms the three
        // requests awaited below arrive well within the QTRY timeout.
        auto vm = std::make_unique<HomeViewModel>(m_services.get());
        vm->badge()->setIntervalMs(40);
        vm->start();
        QTRY_COMPARE(vm->badge()->count(), 4);
        QTRY_VERIFY(platform.requestsTo(WorkbenchOutputService::kOutputListPath).size() >= 3);

        const Json sent =
            Json::parse(platform.requestsTo(WorkbenchOutputService::kOutputListPath).first().body.toStdString());
        // value() returns the given default for an absent field, so a field missing from the body
        // shows up as a failed comparison.
        QCOMPARE(sent.value("stock_code", ""), "600519");
        QCOMPARE(sent.value("agent_id", ""), "0");
        QCOMPARE(sent.value("page", 0), 1);
        QCOMPARE(sent.value("page_size", 0), 10);
        QCOMPARE(sent.value("polling", false), true);
        QCOMPARE(sent.value("version", ""), "v4");
        // The agent selected in signIn() travels in this field, while agent_id is sent as "0".
        QCOMPARE(sent.value("global_agent_id", ""), "201");

        vm->stop();
        QTest::qWait(60); // a request already on its way may still arrive
        const qsizetype afterDispose = platform.requestsTo(WorkbenchOutputService::kOutputListPath).size();
        // Long enough for about seven intervals of 40 ms, so a timer that survived stop() would
        // add requests here.
        QTest::qWait(300);
        QCOMPARE(platform.requestsTo(WorkbenchOutputService::kOutputListPath).size(), afterDispose);
    }

    // The server's msg is shown when there is one and a fixed text otherwise. A reply that is not
    // an object has a message of its own.
    void generatingCountFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("failure with msg") << QByteArray(R"({"state":0,"msg":"无权限"})") << "无权限";
        QTest::newRow("failure without msg") << QByteArray(R"({"state":0})") << "交付物产出列表加载失败";
        // Success is the number 1; the boolean true is treated as a failure even though data is
        // present.
        QTest::newRow("state true is no success") << QByteArray(R"({"state":true,"data":[]})") << "交付物产出列表加载失败";
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << "接口返回格式异常";
    }
    void generatingCountFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repo(std::make_shared<WorkbenchOutputService>(requests.function()));
        // The lambda is a coroutine that is called at once, and its closure object is gone when
        // the reply arrives. Captured references may therefore be used only before the first
        // suspension; `stockCode` is a local and lives in the coroutine frame.
        auto task = [&]() -> QCoro::Task<QString> {
            try {
                const QString stockCode = QStringLiteral("600519");
                co_await repo.fetchGeneratingOutputCount(stockCode);
            } catch (const WorkbenchOutputException &error) {
                co_return error.message();
            }
            // No exception means no message, so a reply wrongly taken as a success fails the
            // comparison with an empty string.
            co_return QString();
        }();
        // The task has already run up to its request when the lambda returns, so the reply can be
        // given before anything waits. The other way round, waitFor() would block with nobody left
        // to answer.
        QCOMPARE(requests.count(), 1);
        requests.replyLast(Json::parse(reply.toStdString()));
        QCOMPARE(QCoro::waitFor(std::move(task)), message);
    }

    // Overlapping triggers collapse into one further request; a count for
    // another company than the bound one is dropped.
    void staleCountDropped()
    {
        signIn(false);
        auto repo = std::make_shared<ScriptedWorkbenchRepository>();
        auto vm = makeHome(0, repo);
        QCOMPARE(repo->calls.size(), 1);
        QCOMPARE(repo->calls.at(0).stockCode, QStringLiteral("600519"));

        // A request is already running, so all three calls together only leave a note that one
        // more is needed.
        vm->badge()->refresh();
        vm->badge()->refresh();
        vm->badge()->refresh();
        QCOMPARE(repo->calls.size(), 1);

        // The company changes while the first request runs.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                             Json{{"user_type", 1}, {"stock_code", "000001"}, {"stock_name", "甲公司"}});
        // Binds the context to the company just stored. This is a further trigger for the badge,
        // and it joins the pending one, so there is still a single call.
        m_context->syncFromAuth();
        QCOMPARE(repo->calls.size(), 1);

        repo->reply(0, 7);
        QTRY_COMPARE(repo->calls.size(), 2);
        // The 7 was counted for 600519 while 000001 is already bound, so it is dropped and the
        // badge keeps its 0. The follow-up request carries the new code.
        QCOMPARE(vm->badge()->count(), 0);
        QCOMPARE(repo->calls.at(1).stockCode, QStringLiteral("000001"));
        repo->reply(1, 3);
        QTRY_COMPARE(vm->badge()->count(), 3);
        // Three refreshes and a change of company led to just one request after the first.
        QCOMPARE(repo->calls.size(), 2);

        // Without a bound company the badge is 0 without a request.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json{{"user_type", 1}});
        m_context->syncFromAuth();
        // The profile has no stock_code, so the previous 3 goes at once, without waiting for a
        // reply.
        QCOMPARE(vm->badge()->count(), 0);
        QCOMPARE(repo->calls.size(), 2);
    }

    void feedModelsFollowTheBoundCompany()
    {
        signIn(false);
        auto vm = makeHome(0);
        // Each model over its own repository; the statistics model asks first,
        // and never for the statistics themselves.
        QCOMPARE(m_feedRepositoriesMade, 2);
        QCOMPARE(m_feed->at(0).path, FeedService::kUrgentReminderPath);
        QCOMPARE(m_feed->countTo(FeedService::kStatsPath), 0);
        QCOMPARE(m_feed->countTo(FeedService::kFilterTabsPath), 1);
        QCOMPARE(vm->categoryTabs()->stockCode(), QStringLiteral("600519"));
        QCOMPARE(vm->overviewStats()->stockCode(), QStringLiteral("600519"));
        for (qsizetype i = 0; i < m_feed->count(); ++i) {
            // The reply is chosen by path because both models write to the same script. Everything
            // except the filter tabs fails, so only the category tabs end up loaded.
            m_feed->reply(i, m_feed->at(i).path == FeedService::kFilterTabsPath
                                 ? Json{{"state", 1}, {"data", {{{"key", "news"}, {"label", "资讯"}}}}}
                                 : Json{{"state", 0}, {"msg", "无"}});
        }
        QTRY_VERIFY(vm->categoryTabs()->hasLoaded());
        QCOMPARE(vm->categoryTabs()->tabs().size(), 1);

        // Another company: both models follow with the trimmed code.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                             Json{{"user_type", 1}, {"stock_code", " 000001 "}, {"stock_name", "甲公司"}});
        m_context->syncFromAuth();
        QCOMPARE(vm->categoryTabs()->stockCode(), QStringLiteral("000001"));
        QCOMPARE(vm->overviewStats()->stockCode(), QStringLiteral("000001"));
        // The old company's tab is removed as soon as the code changes, while the request for the
        // new one is still open.
        QVERIFY(vm->categoryTabs()->tabs().isEmpty());
        QCOMPARE(m_feed->countTo(FeedService::kFilterTabsPath), 2);

        // Stopped: the late reply changes nothing.
        vm->stop();
        // A successful reply with a tab in it, so a model that still listened after stop() would
        // show "late".
        m_feed->reply(m_feed->count() - 1, Json{{"state", 1}, {"data", {{{"key", "late"}, {"label", "迟到"}}}}});
        for (qsizetype i = 0; i < m_feed->count(); ++i)
            m_feed->reply(i, Json{{"state", 0}, {"msg", "无"}});
        // Lets coroutines woken by the replies run before the checks. Without this the tabs would
        // be empty simply because nothing had run yet.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(vm->categoryTabs()->tabs().isEmpty());
        QVERIFY(!vm->categoryTabs()->hasLoaded());
    }

    // A reload of the home screen during an outage: the feed shows the
    // network error, the category tabs and the urgent reminder are gone. Once
    // the platform answers again, the network coming back (or the feed's
    // "重试") brings all three back; what did not fail is not asked again.
    void failedHomeDataReloads_data()
    {
        QTest::addColumn<bool>("byRetry");
        QTest::newRow("the network comes back") << false;
        QTest::newRow("重试") << true;
    }
    void failedHomeDataReloads()
    {
        QFETCH(bool, byRetry);
        signIn(false);
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        // Installs the working replies, before the start and again after the outage.
        // clearReplies() comes first so that nothing of the malformed set stays behind.
        const auto answer = [&platform] {
            platform.clearReplies();
            platform.setReply("POST", FeedService::kFilterTabsPath, fake::Reply::json(
                R"({"state":1,"data":[{"key":"all","label":"全部","request_value":"all"},)"
                R"({"key":"market_value","label":"市值管理","request_value":"market_value"},)"
                R"({"key":"disclosure","label":"信息披露","request_value":"disclosure"},)"
                R"({"key":"sentiment","label":"舆情监测","request_value":"sentiment"}]})"));
            platform.setReply("POST", FeedService::kUrgentReminderPath, fake::Reply::json(
                R"({"state":1,"data":{"urgent_reminder":{"title":"年度业绩预告披露截止提醒","remaining_seconds":172800}}})"));
            platform.setReply("POST", FeedService::kAiEntryPath,
                              fake::Reply::json(R"({"state":1,"data":{"title":"问问 AI"}})"));
            platform.setReply("POST", FeedService::kCardsPath, fake::Reply::json(
                R"({"state":1,"data":{"cards":[{"id":"card-1","card_key":"market_value_diagnosis","card_title":"市值诊断"}]}})"));
        };
        answer();
        // Replaces the scripted factory with one whose services send real HTTP requests to the
        // platform. It has to be in place before makeHome(), where the models get their
        // repositories.
        m_services->setFeedRepositoryFactory(
            [] { return std::make_shared<FeedRepository>(std::make_shared<FeedService>()); });
        auto vm = makeHome(0);
        // The feed list asks for its filter tabs itself, separately from the home screen's
        // category tabs, so that path is requested twice per full load.
        FeedListSectionState *section = vm->ensureFeedListSection();
        QVERIFY(section);
        QTRY_COMPARE(section->listState(), FeedListSectionState::Cards);
        QTRY_VERIFY(vm->overviewStats()->hasUrgentReminder());
        QTRY_COMPARE(vm->categoryTabs()->tabs().size(), 4);

        // The outage: every feed request gets what a broken connection gives.
        platform.clearReplies();
        for (const QString &path : {FeedService::kFilterTabsPath, FeedService::kUrgentReminderPath,
                                    FeedService::kAiEntryPath, FeedService::kCardsPath})
            platform.setReply("POST", path, fake::Reply::malformed());
        // launchTask() takes over the task, so the reloads run side by side and the test goes on
        // to wait for their outcomes.
        launchTask(vm->overviewStats()->refresh(), QStringLiteral("test reload"));
        launchTask(vm->categoryTabs()->loadInitial(), QStringLiteral("test reload"));
        section->viewModel()->requestRefresh();
        QTRY_COMPARE(section->listState(), FeedListSectionState::Error);
        QCOMPARE(section->stateMessage(), QStringLiteral("网络连接异常，请稍后重试"));
        // The two reloads may finish in either order, so both flags are awaited before the checks
        // that their contents are gone.
        QTRY_VERIFY(vm->categoryTabs()->lastLoadFailed() && vm->overviewStats()->lastLoadFailed());
        QVERIFY(vm->categoryTabs()->tabs().isEmpty());
        QVERIFY(!vm->overviewStats()->hasUrgentReminder());

        answer();
        // From here on the platform's list holds only the recovery, which makes the request count
        // further down meaningful.
        platform.clearRequests();
        if (byRetry)
            section->retry();
        else
            m_services->networkReachability()->reportReturned();
        QTRY_COMPARE(section->listState(), FeedListSectionState::Cards);
        QTRY_COMPARE(vm->categoryTabs()->tabs().size(), 4);
        QCOMPARE(vm->categoryTabs()->tabs().at(3).label, QStringLiteral("舆情监测"));
        QTRY_VERIFY(vm->overviewStats()->hasUrgentReminder());
        QCOMPARE(vm->overviewStats()->urgentReminderTitle(), QStringLiteral("年度业绩预告披露截止提醒"));
        QVERIFY(!vm->categoryTabs()->lastLoadFailed() && !vm->overviewStats()->lastLoadFailed());
        QCOMPARE(platform.requestsTo(FeedService::kFilterTabsPath).size(), 2); // the home's and the feed's own

        // Back again with nothing failed: nothing is asked for.
        m_services->networkReachability()->reportReturned();
        // Read immediately after the report, when a request started by it could not have been
        // answered yet and would still show as loading.
        QVERIFY(!vm->categoryTabs()->isLoading());
        QVERIFY(!vm->overviewStats()->isLoading());
        QVERIFY(!section->viewModel()->isLoadingTabs() && !section->viewModel()->isLoading());
        vm->stop();
    }

    void feedCategoryRequests()
    {
        signIn(false);
        // Starts on tab 1 so that openPushLog() can be seen to switch back to the feed tab.
        auto vm = makeHome(1);
        HomeFeedCategoryRequests *requests = vm->feedCategoryRequests();
        for (qsizetype i = 0; i < m_feed->count(); ++i) {
            // The tab's key "news" and its value "n1" differ on purpose, so the checks can tell
            // which of the two is requested.
            m_feed->reply(i, m_feed->at(i).path == FeedService::kFilterTabsPath
                                 ? Json{{"state", 1},
                                        {"data", {{{"key", "news"}, {"label", "资讯"}, {"value", "n1"}}}}}
                                 : Json{{"state", 0}, {"msg", "无"}});
        }
        QTRY_VERIFY(vm->categoryTabs()->hasLoaded());

        QSignalSpy changed(requests, &HomeFeedCategoryRequests::changed);
        requests->handleHomeFeedCardTabSelected(QStringLiteral("news"));
        QCOMPARE(requests->desktopFeedTabValueText(), QStringLiteral("n1"));
        // The selection is made by key, but the tab's value is what gets requested.
        QCOMPARE(requests->requestedCategoryKeyText(), QStringLiteral("n1"));
        QCOMPARE(requests->categoryRequestSerial(), 1);
        // The same desktop tab again changes nothing.
        requests->handleHomeFeedCardTabSelected(QStringLiteral("news"));
        // Two selections, one signal: choosing the shown tab again gives no new serial, so whoever
        // watches the serial does not reload.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(requests->categoryRequestSerial(), 1);
        // A key no tab has is requested as it stands.
        requests->handleHomeFeedCardTabSelected(QStringLiteral("raw"));
        QCOMPARE(requests->desktopFeedTabValueText(), QStringLiteral("raw"));
        QCOMPARE(requests->categoryRequestSerial(), 2);
        requests->handleHomeFeedCardTabSelected(QStringLiteral("news"));
        // The same category as at first, but chosen after another one, so it counts as a new
        // request: 1, 2, 3.
        QCOMPARE(requests->categoryRequestSerial(), 3);

        // The push log: back to the feed tab, the current category again with a new serial.
        QCOMPARE(vm->navigator()->currentTabIndex(), 1);
        // A push brings its own serial, which replaces the local count: 3 becomes 7, and the next
        // local request gets 8.
        requests->applyPushRequest(QStringLiteral("notice"), 7);
        QCOMPARE(requests->requestedCategoryKeyText(), QStringLiteral("notice"));
        requests->openPushLog();
        QCOMPARE(vm->navigator()->currentTabIndex(), 0);
        // The push changed only the requested category. The desktop tab still stands on "n1", and
        // the push log goes back to that.
        QCOMPARE(requests->requestedCategoryKeyText(), QStringLiteral("n1"));
        QCOMPARE(requests->categoryRequestSerial(), 8);
        requests->openPushLog();
        // Unlike choosing a tab again, opening the push log raises the serial even when the
        // category stays the same.
        QCOMPARE(requests->categoryRequestSerial(), 9);
        QCOMPARE(requests->desktopFeedTabValueText(), QStringLiteral("n1"));
    }

    void disposalDropsLateReplies()
    {
        signIn(false);
        auto repo = std::make_shared<ScriptedWorkbenchRepository>();
        auto vm = makeHome(0, repo);
        vm->stop();
        // Answers the request that start() sent, after the view model was stopped. The wait that
        // follows lets the coroutine resume, so the 0 shows that the 9 was dropped and not merely
        // late.
        repo->reply(0, 9);
        QTest::qWait(20);
        QCOMPARE(vm->badge()->count(), 0);
        vm.reset();
    }

    // Prices and rates are shown with two decimals, and "--" stands for a missing value or a rate
    // that is not a number. The direction is -1, 0 or 1 and follows the rounded rate.
    void stockHeader_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shownPrice");
        QTest::addColumn<QString>("shownChange");
        QTest::addColumn<int>("direction");
        QTest::newRow("falling") << "8.5" << "-1.2" << "" << "8.50" << "-1.20%" << -1;
        QTest::newRow("unchanged") << "12.3" << "0" << "" << "12.30" << "0.00%" << 0;
        // -0.004 rounds to 0.00, so it has neither a minus sign nor a falling direction; 0.0049
        // below behaves the same from the other side.
        QTest::newRow("fall that rounds to zero is flat") << "12.3" << "-0.004%" << "" << "12.30" << "0.00%" << 0;
        QTest::newRow("rise that rounds to zero is flat") << "12.3" << "0.0049" << "" << "12.30" << "0.00%" << 0;
        // The thousands separator and the percent sign are accepted in the input. The plus sign of
        // a rise is written in the output whether or not it was sent.
        QTest::newRow("rising with %") << "1,234.5" << "+3%" << "" << "1234.50" << "+3.00%" << 1;
        QTest::newRow("rounded") << "10" << "1.234" << "" << "10.00" << "+1.23%" << 1;
        QTest::newRow("rate not a number") << "10" << "N/A" << "" << "10.00" << "--" << 0;
        QTest::newRow("NaN is not a number") << "10" << "NaN" << "" << "10.00" << "--" << 0;
        // A price that is not a number is shown as received, whereas such a rate becomes "--".
        QTest::newRow("price not a number") << "abc" << "" << "" << "abc" << "--" << 0;
        // The status "停" alone does not count as suspended; otherwise the price would read "停牌".
        QTest::newRow("no values") << "" << "" << "停" << "--" << "--" << 0;
        QTest::newRow("suspended") << "9.9" << "" << "STOPT" << "停牌" << "--" << 0;
        // The rate is hidden for a suspended stock, but -2 still decides the direction and so the
        // colour.
        QTest::newRow("suspended keeps colour") << "9.9" << "-2" << "停牌" << "停牌" << "--" << -1;
    }
    void stockHeader()
    {
        QFETCH(QString, price);
        QFETCH(QString, change);
        QFETCH(QString, status);
        QFETCH(QString, shownPrice);
        QFETCH(QString, shownChange);
        QFETCH(int, direction);
        signIn(false);
        // Answers the quote request that signIn() caused when it rebuilt the services.
        m_quotes.replyLast(Json{{"state", 1},
                                {"data", {{"price", toStdString(price)}, {"change_pct", toStdString(change)},
                                          {"trade_status", toStdString(status)}}}});
        QTRY_VERIFY(m_context->hasQuote());
        const StockHeaderInfo info = StockHeaderInfo::from(m_context, m_services->sessionProfile()->userProfile());
        QCOMPARE(info.price, shownPrice);
        QCOMPARE(info.change, shownChange);
        QCOMPARE(info.direction(), direction);
    }

    // The header from the bound company's quote, and from the profile without one.
    void stockHeaderSources()
    {
        signIn(false, Json{{"user_type", "02"}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        QCOMPARE(m_quotes.last().path, QStringLiteral("/market/get_trend_and_quotes"));
        // The quote contains no name, so the name checked below comes from the sign-in.
        m_quotes.replyLast(Json{{"state", 1}, {"data", {{"price", "8.5"}, {"change_pct", "-1.2"}}}});
        QTRY_VERIFY(m_context->hasQuote());
        StockHeaderInfo info = StockHeaderInfo::from(m_context, m_services->sessionProfile()->userProfile());
        QCOMPARE(info.name, QStringLiteral("云岭酿造"));
        QCOMPARE(info.price, QStringLiteral("8.50"));
        QCOMPARE(info.change, QStringLiteral("-1.20%"));
        QVERIFY(!info.canSwitch); // user type "02" is a listed-company user

        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json{{"price", "3"}});
        // Without a context the header takes what the profile has: a price of "3" becomes "3.00",
        // and the absent name and rate get the fallback name and "--".
        info = StockHeaderInfo::from(nullptr, m_services->sessionProfile()->userProfile());
        QCOMPARE(info.name, StockHeaderInfo::kFallbackName);
        QCOMPARE(info.price, QStringLiteral("3.00"));
        QCOMPARE(info.change, QStringLiteral("--"));
        QVERIFY(info.canSwitch);
    }

    // Either distance or speed alone is not enough for a fling: 60 px at 2000 settles back, as
    // does 100 px at 300, while 100 px at 1200 turns the page.
    void swipePhysics_data()
    {
        QTest::addColumn<qreal>("dragPx");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<int>("page");
        // On a 390-wide pager starting on page 1; a finger moving left is negative.
        QTest::newRow("quick 60 px swipe settles back") << -60.0 << -2000.0 << 1;
        QTest::newRow("fast 100 px fling turns the page") << -100.0 << -1200.0 << 2;
        QTest::newRow("slow 100 px drag settles back") << -100.0 << -300.0 << 1;
        QTest::newRow("slow drag past the middle") << -220.0 << -100.0 << 2;
        QTest::newRow("fling back") << 120.0 << 1500.0 << 0;
    }
    void swipePhysics()
    {
        QFETCH(qreal, dragPx);
        QFETCH(qreal, velocity);
        QFETCH(int, page);
        // Converts the drag into a pager position, starting from page 1 of 4. 100 px to the left
        // gives 1 + 100/390 = 1.26; 220 px gives 1.56, which is past the middle, so even a slow
        // drag ends on page 2.
        const qreal position = 1 - dragPx / 390;
        QCOMPARE(HomeNavPagePhysics::settlePage(position, dragPx, velocity, 4), page);
    }

    // The pager has three pages, so 0.0 is the first and 2.0 the last. A handoff needs at least 56
    // px of mostly horizontal travel, outwards from the page at that end.
    void boundaryHandoff_data()
    {
        QTest::addColumn<qreal>("startPage");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QPointF>("travel");
        QTest::addColumn<int>("result"); // -1 none, 0 before first, 1 after last
        QTest::newRow("first page, 80 right, 20 down") << 0.0 << true << QPointF(80, 20) << 0;
        QTest::newRow("first page, 50 right") << 0.0 << true << QPointF(50, 0) << -1;
        QTest::newRow("exactly the threshold") << 0.0 << true << QPointF(56, 0) << 0;
        QTest::newRow("80 right, 70 down is not sideways") << 0.0 << true << QPointF(80, 70) << -1;
        QTest::newRow("last page, 100 left") << 2.0 << true << QPointF(-100, 0) << 1;
        QTest::newRow("middle page") << 1.0 << true << QPointF(-300, 0) << -1;
        // The pager is not at rest on a page when the press comes, so the gesture arms neither
        // end.
        QTest::newRow("settling at 0.02") << 0.02 << true << QPointF(100, 0) << -1;
        QTest::newRow("secondary button") << 0.0 << false << QPointF(100, 0) << -1;
        QTest::newRow("first page, swipe left") << 0.0 << true << QPointF(-100, 0) << -1;
    }
    void boundaryHandoff()
    {
        QFETCH(qreal, startPage);
        QFETCH(bool, primary);
        QFETCH(QPointF, travel);
        QFETCH(int, result);
        PageBoundaryGesture gesture;
        // The press point is away from the origin, so a gesture that used absolute positions
        // instead of travel would give wrong results.
        const QPointF start(200, 300);
        QCOMPARE(gesture.press(1, primary, start, startPage, 3), primary);
        // A second finger is not tracked while the first one is.
        if (primary)
            QVERIFY(!gesture.press(2, true, QPointF(10, 10), startPage, 3));
        // Comes from a pointer that is not tracked. If it counted, its long way to the left would
        // distort the travel of the first one.
        gesture.move(2, QPointF(-500, 0));
        gesture.move(1, start + travel);
        const auto handoff = gesture.release(1, start + travel);
        QCOMPARE(handoff.has_value(), result >= 0);
        if (handoff) {
            QCOMPARE(handoff->direction == PageBoundaryGesture::Direction::BeforeFirst, result == 0);
            // The target is the page at the end that was crossed: 0 before the first, 2 after the
            // last of three.
            QCOMPARE(handoff->targetPage, result == 0 ? 0 : 2);
        }
        // Release ends the gesture whether or not it led to a handoff, so the next press starts
        // fresh.
        QVERIFY(!gesture.isTracking());
    }

    void boundaryHandoffEdges()
    {
        PageBoundaryGesture gesture;
        // A single page is both first and last; no known page arms nothing.
        QVERIFY(!gesture.press(1, true, {}, std::nullopt, 1));
        QVERIFY(!gesture.press(1, true, {}, 0.0, 0));
        QVERIFY(gesture.press(1, true, {}, 0.0, 1));
        QVERIFY(gesture.startedAtFirst() && gesture.startedAtLast());
        // The release below would be a valid swipe of 200 px; after cancel() it must not produce a
        // handoff.
        gesture.cancel(1);
        QVERIFY(!gesture.isTracking());
        QVERIFY(!gesture.release(1, QPointF(200, 0)));
    }

    // The gateway's feed requests: the tab at once, even one stored before the
    // screen existed; the card detail only while no page covers the screen.
    void pushFeedRequestsReachTheFeedTab()
    {
        // Records pushed locations and pushed pages in one list, so an empty list means that
        // neither way of opening a page was used. Both coroutines finish at once with an empty
        // result.
        struct RecordingNavigation final : AppNavigation
        {
            QStringList pushed;
            void go(const QString &, const QVariant &) override {}
            QCoro::Task<QVariant> push(QString location, QVariant) override
            {
                pushed << location;
                co_return QVariant();
            }
            QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings) override
            {
                pushed << page.component.fileName();
                co_return QVariant();
            }
            void popToFirst() override {}
        } navigation;

        signIn(false);
        m_workbench->target = std::make_shared<ScriptedWorkbenchRepository>();
        m_services->setNavigation(&navigation);
        HomeNavigationController pushes;
        // Sent before a view model exists, so the controller has to keep it until the home screen
        // attaches.
        pushes.openFeedTab(QStringLiteral("announcement"));
        HomeViewModel home(m_services.get());
        // `home` gets pointers to `pushes` and, through the services, to `navigation`. Both are
        // declared before it, so they are still there when it is destroyed.
        home.setHomeNavigation(&pushes);
        // Starts away from the feed tab so that the switch to tab 0 can be seen.
        home.navigator()->setInitialIndex(2);
        home.badge()->setIntervalMs(3'600'000);
        home.start();
        QTRY_COMPARE(home.feedCategoryRequests()->requestedCategoryKeyText(), QStringLiteral("announcement"));
        // The category request takes over the sequence of the push and does not count one of its
        // own.
        QCOMPARE(home.feedCategoryRequests()->categoryRequestSerial(), pushes.feedTabRequest()->sequence);
        QCOMPARE(home.navigator()->currentTabIndex(), 0);

        home.setCovered(true);
        FeedDetailRequest detail;
        detail.feedItemId = QStringLiteral("fi-7");
        detail.objectType = QStringLiteral("push_log");
        detail.stockCode = QStringLiteral("600519");
        pushes.openFeedDetail(detail);
        QCoreApplication::processEvents();
        QVERIFY(navigation.pushed.isEmpty());
        // The detail request is held back, not lost: it stays with the controller while the screen
        // is covered.
        QVERIFY(pushes.feedDetailRequest());

        // Uncovered, the next notification opens it, once.
        home.setCovered(false);
        pushes.openFeedTab(QStringLiteral("policy"));
        QTRY_COMPARE(navigation.pushed.size(), 1);
        // Once opened, the request is cleared from the controller, so the repeated tab request
        // below must not open the detail a second time.
        QVERIFY(!pushes.feedDetailRequest());
        QCOMPARE(home.feedCategoryRequests()->requestedCategoryKeyText(), QStringLiteral("policy"));
        pushes.openFeedTab(QStringLiteral("policy"));
        QCoreApplication::processEvents();
        QCOMPARE(navigation.pushed.size(), 1);
        // `navigation` is a local object, while the services live on in the fixture, so the
        // pointer is taken back before the test returns.
        m_services->setNavigation(nullptr);
    }

    // The home screen's buttons and push requests reach the AI staging and
    // the application's chat.
    void aiHooksFollowTheHomeButtons()
    {
        signIn(false);
        m_workbench->target = std::make_shared<ScriptedWorkbenchRepository>();
        HomeNavigationController pushes;
        HomeViewModel home(m_services.get());
        home.setHomeNavigation(&pushes);
        home.badge()->setIntervalMs(3'600'000);
        home.start();
        // The chat belongs to the services and not to the home screen, so staged material is
        // checked in both places.
        ChatSession *chat = m_services->chatSession();
        // Sets a wide layout. At this width asking the AI about a card stages it and leaves the
        // feed tab selected.
        home.actions()->setLayoutWidth(1440);

        FeedItem card;
        card.feedItemId = QStringLiteral("fi-1");
        card.title = QStringLiteral("季度经营分析");
        FeedItemAction ask;
        ask.key = QStringLiteral("ask_ai");
        ask.ext = Json{{"report_id", "r-1"}};
        home.feedActions()->openFeedAskAi(FeedItemActionContext{card, ask});
        QCOMPARE(home.ai()->homeFeedReferences().size(), 1);
        QCOMPARE(chat->contextReferenceItems().size(), 1);
        QCOMPARE(home.navigator()->currentTabIndex(), 0);

        // The desktop AI pane's new conversation keeps the tab; the mobile one shows the AI.
        home.actions()->startNewConversationInSupportingRail();
        QVERIFY(home.ai()->aiReferences().isEmpty());
        QVERIFY(chat->contextReferenceItems().isEmpty());
        QCOMPARE(home.navigator()->currentTabIndex(), 0);
        // Stages the card again because the previous step emptied the list; the next check for an
        // empty list would otherwise prove nothing.
        home.feedActions()->openFeedAskAi(FeedItemActionContext{card, ask});
        home.actions()->openNewConversation();
        QVERIFY(home.ai()->aiReferences().isEmpty());
        QCOMPARE(home.navigator()->currentTabIndex(), 1);

        // Another assistant: the staged material goes.
        home.feedActions()->openFeedAskAi(FeedItemActionContext{card, ask});
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("203")));
        // The home screen learns of the new agent through the event loop, so the clearing is
        // awaited.
        QTRY_VERIFY(home.ai()->aiReferences().isEmpty());
        QVERIFY(chat->contextReferenceItems().isEmpty());

        // The history is refused while an answer is generated.
        chat->submit(QStringLiteral("营收如何？"), QStringLiteral("600519"));
        // The refusal depends on a running answer, so generation must have begun before the
        // history is asked for.
        QTRY_VERIFY(chat->isGenerating());
        // Clears earlier toasts, because the comparison expects exactly one.
        ToastController::instance().reset();
        home.actions()->triggerTopBarAction(QStringLiteral("conversationHistory"));
        QCOMPARE(test::shownToasts(),
                 QStringList{test::toastText(ToastController::Info, QStringLiteral("回答生成中，请先停止生成"))});
        // Ends the running answer before the next conversation is opened.
        chat->stopAnswer();

        OpenIrConversation ir;
        ir.agent.name = QStringLiteral("董秘助手");
        ir.agent.prompt = QStringLiteral("最新公告说了什么？");
        pushes.openIrConversation(ir);
        QTRY_COMPARE(chat->activeAgentNameOrEmpty(), QStringLiteral("董秘助手"));
        QCOMPARE(home.navigator()->currentTabIndex(), 1);
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// source file and not in a header.
TVR_TEST_MAIN(TstHomeViewModel)
#include "tst_home_view_model.moc"
