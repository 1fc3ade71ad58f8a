/*
 * Drives a HomeFeedContentState with real view models whose requests stay open in a
 * ScriptedRequests log until a test answers them. The usual path is to start a coroutine, answer
 * its open call, wait for the coroutine, then check the selected key together with its counters.
 * The counters matter because a repeated request for the same key cannot be seen from the key
 * alone. Each test gets fresh models and a fresh log, and some replace the frame scheduler or add
 * a second log to control the order of events.
 */
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "support/test_main.h"
#include "views_models/feed/feed_list_controller.h"
#include "views_models/feed/feed_list_view_model.h"
#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_feed_category_requests.h"
#include "views_models/home/home_feed_content_state.h"
#include "views_models/home/home_overview_stats_view_model.h"
#include "views_models/home/home_tab_navigator.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

const QString kContentTabsPath = FeedService::kFilterTabsPath;
// State 0 marks a failed reply, in contrast to the state 1 built below. It lets a pending load end
// without delivering any tabs.
const Json kContentFailure{{"state", 0}, {"msg", "服务繁忙"}};

Json contentTabsReply(const QList<std::pair<QString, QString>> &keyValues)
{
    Json list = Json::array();
    // The key doubles as the label, so a test that needs to tell what is chosen from what is sent
    // varies the value.
    for (const auto &[key, value] : keyValues)
        list.push_back({{"key", key.toStdString()}, {"label", key.toStdString()}, {"value", value.toStdString()}});
    return Json{{"state", 1}, {"data", list}};
}

// Shorthand where key and value are equal: {"a", "b"} becomes the pairs a/a and b/b. Tests that
// must tell a key from its value use the pair overload.
Json contentTabsReply(const QStringList &keys)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString &key : keys)
        pairs.append({key, key});
    return contentTabsReply(pairs);
}

// A call without a stock_code gives an empty string instead of an error, so comparing it with an
// expected code fails visibly.
QString stockCodeOf(const testing::ScriptedRequests::Call &call)
{
    return QString::fromStdString(call.params.value("stock_code", std::string()));
}

// Answers every open call to `path` (any path when empty).
void replyOpen(testing::ScriptedRequests &scripted, const Json &body, const QString &path = {})
{
    // The count is read again on each pass, so a call appended by a reply is reached in the same
    // loop.
    for (qsizetype i = 0; i < scripted.count(); ++i) {
        // Answered calls stay in the log, so they are skipped here. That is what lets one test
        // load tabs several times on the same log.
        if (!scripted.isAnswered(i) && (path.isEmpty() || scripted.at(i).path == path))
            scripted.reply(i, body);
    }
}

// Answers open calls until none is left (an answer may start the next request).
void drain(testing::ScriptedRequests &scripted)
{
    // Ten rounds cap the loop, so a chain of requests that never ends cannot hang the test.
    // Processing events lets queued continuations run and open the calls that the next round
    // answers.
    for (int round = 0; round < 10; ++round) {
        replyOpen(scripted, kContentFailure);
        QCoreApplication::processEvents();
    }
}

} // namespace

// The home feed content's state: the mobile category chips follow the tabs,
// the feed list section gets the desktop or the mobile request, a new stock
// code reaches the models after the frame, and pull-to-refresh ends with the
// last of its three loads.
class TstHomeFeedContentState : public QObject
{
    Q_OBJECT

private:
    // The raw pointers are shorthand for what the owners below hold, and are valid from init()
    // until cleanup().
    testing::ScriptedRequests *m_scripted = nullptr;
    HomeCategoryTabsViewModel *m_tabs = nullptr;
    HomeOverviewStatsViewModel *m_stats = nullptr;
    // Members are destroyed in reverse order, so the log declared first outlives the two models
    // that send through it.
    std::unique_ptr<testing::ScriptedRequests> m_scriptedOwner;
    std::unique_ptr<HomeCategoryTabsViewModel> m_tabsOwner;
    std::unique_ptr<HomeOverviewStatsViewModel> m_statsOwner;

    // Each call builds a separate repository and service, so models share no repository, yet their
    // requests land in the same log when given the same one.
    std::shared_ptr<FeedRepository> repository(testing::ScriptedRequests &scripted)
    {
        return std::make_shared<FeedRepository>(std::make_shared<FeedService>(scripted.function()));
    }

    // Loads the tabs of the current code with these keys.
    void loadTabs(const QStringList &keys)
    {
        // The task starts running at the call, so its request is already open when the reply is
        // given. Waiting before replying would block, as nothing else answers the call.
        QCoro::Task<void> loading = m_tabs->loadInitial();
        replyOpen(*m_scripted, contentTabsReply(keys), kContentTabsPath);
        QCoro::waitFor(std::move(loading));
    }
    void switchCode(const QString &code, const QStringList &keys)
    {
        // Unlike loadTabs(), this changes the stock code and so starts a new generation of tabs,
        // even when the keys are the same.
        QCoro::Task<void> switching = m_tabs->updateStockCode(code);
        replyOpen(*m_scripted, contentTabsReply(keys), kContentTabsPath);
        QCoro::waitFor(std::move(switching));
    }

private slots:
    void init()
    {
        // The old models go before the log is replaced, the same order as in cleanup().
        m_tabsOwner.reset();
        m_statsOwner.reset();
        m_scriptedOwner = std::make_unique<testing::ScriptedRequests>();
        m_scripted = m_scriptedOwner.get();
        // Both models start on 600519, so a test has to hand over another code, such as 000001, to
        // see a change.
        m_tabsOwner = std::make_unique<HomeCategoryTabsViewModel>(repository(*m_scripted), QStringLiteral("600519"));
        m_statsOwner = std::make_unique<HomeOverviewStatsViewModel>(repository(*m_scripted), QStringLiteral("600519"));
        m_tabs = m_tabsOwner.get();
        m_stats = m_statsOwner.get();
    }
    void cleanup()
    {
        m_tabsOwner.reset();
        m_statsOwner.reset();
        m_scriptedOwner.reset();
    }

    void newGenerationReselectsFirstTab()
    {
        HomeFeedContentState state;
        state.setCategoryTabs(m_tabs);
        loadTabs({"a", "b"});
        QCOMPARE(state.selectedMobileCategoryKey(), QStringLiteral("a"));
        // The first load counts as a selection, so the revision goes from 0 to 1 without a tap.
        QCOMPARE(state.mobileCategorySelectionRevision(), 1);

        // Another company with the same first key: the section is still told again.
        switchCode(QStringLiteral("000001"), {"a", "c"});
        QCOMPARE(state.selectedMobileCategoryKey(), QStringLiteral("a"));
        QCOMPARE(state.mobileCategorySelectionRevision(), 2);
        QCOMPARE(state.targetCategoryRequestSequence(), 2);
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("a"));
    }

    void tabsFoundAlreadyLoadedAreFollowed()
    {
        // The tabs are loaded before the state exists, so no later change announces them.
        // Attaching has to read what the model already holds.
        loadTabs({"a", "b"});
        HomeFeedContentState state;
        state.setCategoryTabs(m_tabs);
        QCOMPARE(state.selectedMobileCategoryKey(), QStringLiteral("a"));
    }

    void chipTaps()
    {
        HomeFeedContentState state;
        state.setCategoryTabs(m_tabs);
        loadTabs({"a", "b"});
        // The spy starts after the load, so it counts what the taps cause and not the automatic
        // first selection.
        QSignalSpy inputs(&state, &HomeFeedContentState::sectionInputsChanged);
        // Tapping the chip that is already selected is a no-op: no signal, and the revision stays
        // at 1.
        state.selectMobileCategoryKey(QStringLiteral("a"));
        QCOMPARE(inputs.count(), 0);
        QCOMPARE(state.mobileCategorySelectionRevision(), 1);
        state.selectMobileCategoryKey(QStringLiteral("b"));
        QCOMPARE(state.mobileCategorySelectionRevision(), 2);
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("b"));
        QCOMPARE(state.selectedCategoryValue(), QStringLiteral("b"));
    }

    void reloadOfTheSameGeneration_data()
    {
        QTest::addColumn<QStringList>("reloaded");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("revision");
        // The revision is 2 before the reload: 1 from the first load and 2 from the tap on "b".
        // Without "b" the first tab "c" is selected, which makes 3; with "b" present nothing is
        // selected anew and it stays 2.
        QTest::newRow("chosen key vanished: first tab") << QStringList{"c", "a"} << "c" << 3;
        QTest::newRow("chosen key still there: kept") << QStringList{"c", "b"} << "b" << 2;
    }
    void reloadOfTheSameGeneration()
    {
        QFETCH(QStringList, reloaded);
        QFETCH(QString, selected);
        QFETCH(int, revision);
        HomeFeedContentState state;
        state.setCategoryTabs(m_tabs);
        loadTabs({"a", "b"});
        state.selectMobileCategoryKey(QStringLiteral("b"));
        // Loading again for the same code keeps the generation, so the choice may survive, unlike
        // after switchCode().
        loadTabs(reloaded);
        QCOMPARE(state.selectedMobileCategoryKey(), selected);
        QCOMPARE(state.mobileCategorySelectionRevision(), revision);
    }

    void anotherTabsModelIsFollowedInstead()
    {
        HomeFeedContentState state;
        state.setCategoryTabs(m_tabs);
        loadTabs({"a"});
        // This model shares the log with m_tabs, whose only call is answered by now, so the next
        // reply reaches this model alone.
        HomeCategoryTabsViewModel other(repository(*m_scripted), QStringLiteral("000001"));
        state.setCategoryTabs(&other);
        QCoro::Task<void> loading = other.loadInitial();
        replyOpen(*m_scripted, contentTabsReply({"z"}), kContentTabsPath);
        QCoro::waitFor(std::move(loading));
        QCOMPARE(state.selectedMobileCategoryKey(), QStringLiteral("z"));
        // The old model is no longer heard.
        loadTabs({"q"});
        QCOMPARE(state.selectedMobileCategoryKey(), QStringLiteral("z"));
        // The local model is destroyed before the state, which was declared earlier, so the state
        // is moved back to a model that outlives it.
        state.setCategoryTabs(m_tabs);
    }

    // One choice for both layouts: a choice in either is the section's
    // target and shows in the other; crossing the breakpoint asks for nothing
    // and keeps the choice.
    void oneChoiceAcrossLayouts()
    {
        // Declared in order of dependence: the state is destroyed first, then the requests it
        // uses, then the navigator.
        HomeTabNavigator navigator;
        HomeFeedCategoryRequests requests(&navigator);
        requests.setCategoryTabs(m_tabs);
        HomeFeedContentState state;
        state.setCategoryTabs(m_tabs);
        state.setCategoryRequests(&requests);
        state.setDesktop(true);
        loadTabs({"news", "notice", "ir"});
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("news"));
        // The desktop header announces the first tab of the fresh tabs.
        requests.handleHomeFeedCardTabSelected(QStringLiteral("news"));
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("news"));
        QCOMPARE(state.selectedCategoryValue(), QStringLiteral("news"));
        QCOMPARE(requests.currentCategoryKey(), QStringLiteral("news"));
        // Later checks are relative to this number: +1 for the choice on the desktop, +2 for the
        // chip, +3 for the push log.
        const int first = state.targetCategoryRequestSequence();
        // Announced again, the same tab asks for nothing new.
        requests.handleHomeFeedCardTabSelected(QStringLiteral("news"));
        QCOMPARE(state.targetCategoryRequestSequence(), first);

        // Chosen on the desktop: the section's target, and the chips follow.
        requests.handleHomeFeedCardTabSelected(QStringLiteral("notice"));
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("notice"));
        QCOMPARE(state.targetCategoryRequestSequence(), first + 1);
        QCOMPARE(state.selectedMobileCategoryKey(), QStringLiteral("notice"));

        // Into the phone layout and back: same target, same choice.
        QSignalSpy chips(&state, &HomeFeedContentState::mobileSelectionChanged);
        // The test began in the desktop layout, so this crosses the breakpoint three times and
        // ends in the phone layout, where the chip is tapped next.
        for (const bool desktop : {false, true, false}) {
            state.setDesktop(desktop);
            QCOMPARE(state.targetCategoryKey(), QStringLiteral("notice"));
            QCOMPARE(state.targetCategoryRequestSequence(), first + 1);
            QCOMPARE(state.selectedCategoryValue(), QStringLiteral("notice"));
        }
        QCOMPARE(chips.count(), 0);

        // Chosen with a chip: the desktop header built next starts from it.
        state.selectMobileCategoryKey(QStringLiteral("ir"));
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("ir"));
        QCOMPARE(state.targetCategoryRequestSequence(), first + 2);
        // The chip's choice is written back to the shared requests object, which is how the other
        // layout learns of it.
        QCOMPARE(requests.currentCategoryKey(), QStringLiteral("ir"));
        QCOMPARE(state.selectedCategoryValue(), QStringLiteral("ir"));
        state.setDesktop(true);
        QCOMPARE(state.targetCategoryRequestSequence(), first + 2);

        // The push log re-asks for the current choice.
        requests.openPushLog();
        QCOMPARE(state.targetCategoryKey(), QStringLiteral("ir"));
        // The key stays "ir", so the higher sequence is the sole sign that the section was asked
        // again.
        QCOMPARE(state.targetCategoryRequestSequence(), first + 3);
    }

    void stockCodeHandedOverAfterTheFrame()
    {
        HomeFeedContentState state;
        QList<std::function<void()>> frames;
        // Callbacks are collected instead of run, so the test decides when the frame is over and
        // can look at the state before that.
        state.setFrameScheduler([&](QObject *, std::function<void()> callback) { frames.append(callback); });
        state.setOverviewStats(m_stats);
        state.setCategoryTabs(m_tabs);
        state.setStockCode(QStringLiteral("600519"));
        QVERIFY(frames.isEmpty()); // both models hold it already

        state.setStockCode(QStringLiteral("000001"));
        state.setStockCode(QStringLiteral("000001"));
        QCOMPARE(frames.size(), 1); // one hand-over scheduled
        // Nothing is sent until the collected callback runs; running it gives both models the code
        // and opens one tabs request.
        QCOMPARE(m_scripted->count(), 0);
        frames.takeFirst()();
        QCOMPARE(m_stats->stockCode(), QStringLiteral("000001"));
        QCOMPARE(m_tabs->stockCode(), QStringLiteral("000001"));
        QCOMPARE(m_scripted->countTo(kContentTabsPath), 1);
        drain(*m_scripted);
    }

    void twoCodesInOneTurnHandOverTheLast()
    {
        // No scheduler is set here, so the default one is at work and the hand-over needs the
        // event loop, which QTRY_COMPARE keeps running.
        HomeFeedContentState state;
        state.setOverviewStats(m_stats);
        state.setCategoryTabs(m_tabs);
        state.setStockCode(QStringLiteral("000001"));
        state.setStockCode(QStringLiteral("000002"));
        QCOMPARE(m_scripted->count(), 0);
        QTRY_COMPARE(m_tabs->stockCode(), QStringLiteral("000002"));
        QCOMPARE(m_stats->stockCode(), QStringLiteral("000002"));
        QCoreApplication::processEvents();
        // One request carrying 000001 would show that the intermediate code had reached a model.
        for (qsizetype i = 0; i < m_scripted->count(); ++i)
            QCOMPARE(stockCodeOf(m_scripted->at(i)), QStringLiteral("000002"));
        // Two hand-overs would have raised the generation to 2.
        QCOMPARE(m_tabs->generation(), 1);
        drain(*m_scripted);
    }

    void handOverOnlyToTheModelThatDiffers()
    {
        HomeFeedContentState state;
        QList<std::function<void()>> frames;
        state.setFrameScheduler([&](QObject *, std::function<void()> callback) { frames.append(callback); });
        state.setOverviewStats(m_stats);
        state.setCategoryTabs(m_tabs);
        // The switch is left unfinished on purpose: the tabs model is already on 000001 while the
        // stats model is still on 600519, so a hand-over is due for one of them.
        QCoro::Task<void> switching = m_tabs->updateStockCode(QStringLiteral("000001"));
        state.setStockCode(QStringLiteral("000001"));
        QCOMPARE(frames.size(), 1);
        frames.takeFirst()();
        QCOMPARE(m_stats->stockCode(), QStringLiteral("000001"));
        QCOMPARE(m_tabs->generation(), 1); // not handed over twice
        // The switch is still waiting for its reply, so the open calls are answered before the
        // wait below.
        drain(*m_scripted);
        QCoro::waitFor(std::move(switching));
    }

    void pullToRefreshCategory_data()
    {
        QTest::addColumn<QString>("desktopKey");
        QTest::addColumn<QString>("mobileKey");
        QTest::addColumn<QString>("refreshedTab"); // empty: the whole list
        // The expected tab is the value sent and not the key: "notice" is sent as "公告", while
        // "news" is sent unchanged.
        QTest::newRow("desktop value wins") << "notice" << "news" << "公告";
        QTest::newRow("mobile choice") << "" << "news" << "news";
        QTest::newRow("nothing chosen: whole list") << "" << "" << "";
    }
    void pullToRefreshCategory()
    {
        QFETCH(QString, desktopKey);
        QFETCH(QString, mobileKey);
        QFETCH(QString, refreshedTab);
        HomeTabNavigator navigator;
        HomeFeedCategoryRequests requests(&navigator);
        requests.setCategoryTabs(m_tabs);
        // This load and the reload below make two tabs requests, so the refresh later brings the
        // count to three.
        loadTabs({"news"});
        // The tab "notice" sends "公告"; looked up before the list state follows.
        QCoro::Task<void> reload = m_tabs->loadInitial();
        replyOpen(*m_scripted, contentTabsReply({{"news", "news"}, {"notice", "公告"}}), kContentTabsPath);
        QCoro::waitFor(std::move(reload));
        if (!desktopKey.isEmpty())
            requests.handleHomeFeedCardTabSelected(desktopKey);

        HomeFeedContentState state;
        state.setCategoryRequests(&requests);
        if (!mobileKey.isEmpty()) {
            // Attaching loaded tabs selects the first one, "news", even in the row where the
            // desktop choice is "notice". Both choices then exist and differ.
            state.setCategoryTabs(m_tabs);
            QCOMPARE(state.selectedMobileCategoryKey(), mobileKey);
        }
        state.setOverviewStats(m_stats);
        state.setCategoryTabs(m_tabs);
        if (mobileKey.isEmpty()) // the chips followed the tabs; forget that for this row
            state.setSelectedMobileCategoryKey(QString());

        // The list has its own log, so its loads can be held open while those of the overview and
        // the tabs are answered.
        testing::ScriptedRequests listRequests;
        FeedListViewModel list(repository(listRequests), QStringLiteral("600519"));
        // A plain object is enough here, as it merely identifies who attached the list and who
        // detaches it.
        QObject section;
        state.feedListController()->attach(&section, &list);

        // At least two calls must be added to this log, one for the tabs and one or more for the
        // overview.
        const qsizetype before = m_scripted->count();
        QCoro::Task<void> refreshing = state.refresh();
        QVERIFY(state.isRefreshing());
        // The overview and the tabs were asked at once with the list.
        QCOMPARE(m_scripted->countTo(kContentTabsPath), 3);
        QVERIFY(m_scripted->count() > before + 1);
        QVERIFY(listRequests.count() > 0);
        if (refreshedTab.isEmpty()) {
            // Reloading the whole list begins with its filter tabs, whereas refreshing a single
            // tab must not ask for them and goes straight to that tab's items.
            QCOMPARE(listRequests.at(0).path, kContentTabsPath);
        } else {
            QVERIFY(listRequests.countTo(kContentTabsPath) == 0);
            QCOMPARE(QString::fromStdString(listRequests.at(0).params.value("tab", std::string())), refreshedTab);
        }

        // Still spinning until the list ends as well.
        drain(*m_scripted);
        // The overview and the tabs ended with failures, which count as ended but do not finish
        // the refresh while the list is open.
        QVERIFY(state.isRefreshing());
        // Created while the refresh is still running, so the single signal counted below comes
        // from the end of the list load.
        QSignalSpy finished(&state, &HomeFeedContentState::refreshFinished);
        drain(listRequests);
        QCoro::waitFor(std::move(refreshing));
        QVERIFY(!state.isRefreshing());
        QCOMPARE(finished.count(), 1);
        // The section, the list and its log are destroyed before the state, so the controller has
        // to let go of them first.
        state.feedListController()->detach(&section);
    }
};

// The test class is declared in a .cpp file, so its moc output is included after the class, as
// Q_OBJECT needs those definitions to link.
TVR_TEST_GUILESS_MAIN(TstHomeFeedContentState)
#include "tst_home_feed_content_state.moc"
