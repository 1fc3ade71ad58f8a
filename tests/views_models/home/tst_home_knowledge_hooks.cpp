/*
 * Checks how the home view model ties the knowledge database, the AI tab and the tab navigator
 * together: ticked sources are handed to the AI conversation, imports are staged, investor targets
 * open a category, and a new stock or agent resets the lot. makeHome signs in and builds the
 * services over scripted repositories; it has to run first in a test, because the other helpers
 * use the members it fills. Knowledge requests collect in m_knowledge and wait for a test's reply,
 * after which QTRY checks run the event loop until the follow-up work shows.
 */
#include "app/app_services.h"
#include "common/auth_manager.h"
#include "common/task_launcher.h"
#include "common/toast_controller.h"
#include "data/repositories/knowledge_source_repository.h"
#include "data/repositories/stock_repository.h"
#include "domain/services/workbench_output_repository.h"
#include "data/scripted_requests.h"
#include "support/count_only_workbench_repository.h"
#include "support/scripted_chat_repository.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "state/chat/chat_session.h"
#include "views_models/chat/chat_view_model_fixture.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_tab_navigator.h"
#include "views_models/home/home_view_model.h"
#include "navigation/app_navigation.h"
#include "state/stock_context.h"

#include <QtTest>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

// Makes 600519 the current stock; contextChangesResetTheDatabase copies this profile and changes
// the code alone.
const Json kKnowledgeProfile{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}};
// Two details matter to investorTargets: value 4 is absent, so one target has no category to
// match, and the label of child 12 has blanks around it, so finding it by label has to ignore
// them.
const Json kKnowledgeCategories = Json::parse(R"([
    {"name":"超级图表","value":0},
    {"name":"公告","value":2,"children":[{"name":"定期报告","value":21},{"name":"临时公告","value":22}]},
    {"name":"媒体报道","value":1,"children":[{"name":"正面","value":11},{"name":" 负面 ","value":12}]},
    {"name":"研报","value":3},
    {"name":"我的来源","value":5},
    {"name":"互动易","value":6}])");

// The stock page closes at once with the given result.
class ClosingStockPage final : public AppNavigation
{
public:
    QVariant result;
    QStringList pushed;
    void go(const QString &, const QVariant &) override {}
    // Records the location and finishes without suspending, so result must be set before the stock
    // page is opened.
    QCoro::Task<QVariant> push(QString location, QVariant) override
    {
        pushed << location;
        co_return result;
    }
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
    void popToFirst() override {}
};

// Compared with the whole list of shown toasts, so a second toast fails a test as well.
const QString kKnowledgeLimitToast = toastText(ToastController::Warning, QStringLiteral("最多只能引用 5 个素材"));

// Answers the count of generating outputs with 0 at once, so no test has to script a workbench
// reply.
class NoWorkbench final : public testing::CountOnlyWorkbenchRepository
{
public:
    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
};

KnowledgeSource knowledgeSource(const QString &id)
{
    KnowledgeSource s;
    s.id = id;
    s.title = QStringLiteral("来源") + id;
    return s;
}

// Relies on the order of the built-in types: index 1 has to be the type with key 2, because the
// tests expect source keys such as 2::a.
KnowledgeSourceType announcements()
{
    return KnowledgeSourceType::builtIns().at(1);
}

} // namespace

class TstHomeKnowledgeHooks : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    testing::ScriptedRequests m_quotes;
    std::unique_ptr<testing::KnowledgeRequests> m_knowledge;
    std::shared_ptr<testing::ScriptedChatRepository> m_chat;
    // Declared last and so destroyed first, before the scripted sources its repositories were
    // built on.
    std::unique_ptr<AppServices> m_services;

    // Signs in, rebuilds the services and starts a home model of the given layout width. At 800 a
    // hand-over switches to the AI tab; at 1440 referencing a source leaves the tab alone. The
    // model is built on a raw pointer to m_services, so it must be gone before the next call
    // replaces them; the tests ensure this by holding it in a local variable.
    std::unique_ptr<HomeViewModel> makeHome(qreal width, AppNavigation *navigation = nullptr)
    {
        m_sandbox.reset();
        // The sign-in is stored before the services are built, so that the home model starts with
        // stock 600519 and agent 201.
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                                                {CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")}},
                                                kKnowledgeProfile));
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("201")));
        // Without this the assignment below would construct the new services while the old ones
        // still exist.
        m_services.reset();
        m_chat = std::make_shared<testing::ScriptedChatRepository>();
        m_services = std::make_unique<AppServices>(
            AppServices::Repositories{
                std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes.function())),
                std::make_shared<NoWorkbench>(), {}, {}, m_chat},
            StockContext::Options{std::chrono::hours(1), {}});
        // A new request log per home model makes counts start at 0, so a test can address a call
        // by its index.
        m_knowledge = std::make_unique<testing::KnowledgeRequests>();
        // The factory reads m_knowledge when it is called, not here. It is set before the home
        // model is built, which needs it for its knowledge repository.
        m_services->setKnowledgeSourceRepositoryFactory([this] {
            return std::make_shared<KnowledgeSourceRepository>(
                std::make_shared<KnowledgeSourceService>(m_knowledge->function()));
        });
        if (navigation)
            m_services->setNavigation(navigation);
        auto home = std::make_unique<HomeViewModel>(m_services.get());
        // One hour keeps the badge's interval from running out during a test, so it has to be set
        // before start.
        home->badge()->setIntervalMs(3'600'000);
        home->actions()->setLayoutWidth(width);
        home->start();
        // Cleared last, so that toasts raised while starting do not show up in a test's list.
        ToastController::instance().reset();
        return home;
    }

    // Categories and the dashboard's first page answered.
    void loadDatabase(HomeViewModel &home)
    {
        // Launched and not awaited, because the load cannot finish before the replies below are
        // given.
        launchTask(home.database()->loadInitial(), QStringLiteral("test load"));
        m_knowledge->replyLast(testing::categoriesReply(kKnowledgeCategories));
        // The first page is requested after the categories have been processed. Without this wait,
        // replyLast would aim at the categories call again.
        QTRY_COMPARE(m_knowledge->count(), 2);
        // Puts source c2 at index 1, which tickOnTheListHandsOver depends on.
        m_knowledge->replyLast(testing::sourcePage(QStringLiteral("c"), 1, 2, 2));
        QTRY_VERIFY(!home.database()->loadingSources());
    }

    // Takes the two steps of a tick: ask the guard, then toggle. It does not hand over, so the AI
    // tab's confirmed sources stay as they were. A failed check returns from this helper only, and
    // the calling test goes on.
    void tick(HomeViewModel &home, const QString &id)
    {
        QVERIFY(home.canChangeDatabaseSourceSelection(knowledgeSource(id), announcements(), true));
        home.database()->toggleSourceForType(knowledgeSource(id), announcements(), true);
    }

private slots:
    // The services of the last test outlive it and are dropped here, after all tests have run.
    void cleanupTestCase()
    {
        m_services.reset();
    }

    // Starting the home screen creates the database model with the signed-in stock and agent but
    // sends no knowledge request; that waits until something loads the database.
    void theHomeScreenOwnsTheDatabase()
    {
        auto home = makeHome(800);
        QVERIFY(home->database());
        QVERIFY(home->knowledgeRepository());
        QCOMPARE(home->database()->stockCode(), QStringLiteral("600519"));
        QCOMPARE(home->database()->assistantAgentId(), QStringLiteral("201"));
        QCOMPARE(m_knowledge->count(), 0);
    }

    // The sixth reference is refused, also when an upload waits; unticking never is.
    void tickingGuard_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<bool>("allowed");
        // Ticks and uploads share one limit of five: 4 + 0 leaves room for one more, while 5 + 0
        // and 4 + 1 have used it up.
        QTest::newRow("4 ticked, a fifth") << 4 << 0 << true;
        QTest::newRow("5 ticked, a sixth") << 5 << 0 << false;
        QTest::newRow("4 ticked + 1 upload, a sixth") << 4 << 1 << false;
    }
    void tickingGuard()
    {
        QFETCH(int, ticked);
        QFETCH(int, uploads);
        QFETCH(bool, allowed);
        auto home = makeHome(800);
        for (int i = 0; i < ticked; ++i)
            tick(*home, QString::number(i));
        // Each upload has to report 1, or the 4 + 1 row would be testing a smaller total.
        for (int i = 0; i < uploads; ++i)
            QCOMPARE(QCoro::waitFor(m_services->chatSession()->uploadFiles(
                         {testing::uploadInput(QStringLiteral("u%1.pdf").arg(i))})),
                     1);
        // Removes toasts left from the set-up, so the list below holds what the guard itself
        // shows.
        ToastController::instance().reset();
        QCOMPARE(home->canChangeDatabaseSourceSelection(knowledgeSource(QStringLiteral("new")), announcements(), true),
                 allowed);
        QCOMPARE(shownToasts(), allowed ? QStringList() : QStringList{kKnowledgeLimitToast});
        // A source already ticked, and any untick, pass.
        QVERIFY(home->canChangeDatabaseSourceSelection(knowledgeSource(QStringLiteral("0")), announcements(), true));
        QVERIFY(home->canChangeDatabaseSourceSelection(knowledgeSource(QStringLiteral("new")), announcements(), false));
    }

    // Handing over replaces the confirmed sources: one no longer ticked goes.
    void handOverReplacesTheConfirmedSources()
    {
        auto home = makeHome(800);
        // Starts away from the AI tab, so the move to tab 1 can be seen.
        home->navigator()->selectTab(2);
        tick(*home, QStringLiteral("a"));
        tick(*home, QStringLiteral("b"));
        home->openDatabaseAiTab();
        // A key joins the type's key and the source's id: type 2 and id a give 2::a.
        QCOMPARE(home->ai()->confirmedDatabaseSources().keys(), (QStringList{"2::a", "2::b"}));
        QCOMPARE(home->navigator()->currentTabIndex(), 1);
        home->database()->toggleSourceForType(knowledgeSource(QStringLiteral("a")), announcements(), false);
        home->openDatabaseAiTab();
        QCOMPARE(home->ai()->confirmedDatabaseSources().keys(), QStringList{"2::b"});
        // The chat session must follow as well: of the two items from the first hand-over, one is
        // left.
        QCOMPARE(m_services->chatSession()->confirmedReferenceItems().size(), 1);
    }

    // The page's tick goes through the guard, then hands over; so does an untick.
    void tickOnTheListHandsOver()
    {
        auto home = makeHome(800);
        loadDatabase(*home);
        home->navigator()->selectTab(2);
        QVERIFY(home->changeDatabaseSourceSelectionAt(1, true));
        // Row 1 of the loaded page is c2, and the type selected after loading has key 0, hence
        // 0::c2.
        QCOMPARE(home->database()->selectedSourcesByKey().keys(), QStringList{"0::c2"});
        QVERIFY(home->database()->selectionFlagAt(1)->value());
        QCOMPARE(home->ai()->confirmedDatabaseSources().keys(), QStringList{"0::c2"});
        QCOMPARE(home->navigator()->currentTabIndex(), 1);
        QVERIFY(home->changeDatabaseSourceSelectionAt(1, false));
        QVERIFY(home->ai()->confirmedDatabaseSources().isEmpty());
        QVERIFY(!home->database()->selectionFlagAt(1)->value());
        // Only two rows are loaded, so row 7 does not exist and the change is refused.
        QVERIFY(!home->changeDatabaseSourceSelectionAt(7, true));
    }

    // A row that carries a reply suggestion starts a conversation on the AI tab; a row without one
    // returns false and leaves the tab as it is.
    void replySuggestionOfARow()
    {
        auto home = makeHome(800);
        loadDatabase(*home);
        home->navigator()->selectTab(2);
        // Selecting a type asks for its list, and the task stays open until the reply below.
        launchTask(home->database()->selectType(home->database()->displaySourceTypes().last()), QStringLiteral("test"));
        // Only the first entry has agent_info, which is why row 0 can be opened and row 1 cannot.
        m_knowledge->replyLast(Json::parse(R"({"state":1,"data":[
            {"id":1,"question":"分红会提高吗","stock_code":"000001","agent_info":{"model_type":"hdy","content":"分红会提高吗","prompt":"起草回复"}},
            {"id":2,"title":"无建议"}]})"));
        QTRY_COMPARE(home->database()->sourcesModel()->count(), 2);
        QVERIFY(!home->openReplySuggestionAt(1));
        QCOMPARE(home->navigator()->currentTabIndex(), 2);
        QVERIFY(home->openReplySuggestionAt(0));
        QTRY_COMPARE(home->navigator()->currentTabIndex(), 1);
        QTRY_VERIFY(m_services->chatSession()->messages()->count() > 0);
        // The message sent is the suggestion's prompt, not the question it answers.
        QCOMPARE(m_services->chatSession()->messages()->at(0).content, QStringLiteral("起草回复"));
    }

    // Referencing a source ticks it and hands it over in one step, unlike tick, which leaves the
    // AI tab untouched.
    void referenceFromADetailPage()
    {
        auto home = makeHome(1440);
        home->navigator()->selectTab(2);
        home->referenceDatabaseSourceInAiConversation(knowledgeSource(QStringLiteral("d")), announcements());
        QCOMPARE(home->database()->selectedSourcesByKey().keys(), QStringList{"2::d"});
        QCOMPARE(home->ai()->confirmedDatabaseSources().keys(), QStringList{"2::d"});
        // Beside the split the tab stays.
        QCOMPARE(home->navigator()->currentTabIndex(), 2);
        // With d already ticked, e to h bring the total to five, so x would be the sixth.
        for (const QString &id : {QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h")})
            tick(*home, id);
        ToastController::instance().reset();
        home->referenceDatabaseSourceInAiConversation(knowledgeSource(QStringLiteral("x")), announcements());
        QCOMPARE(shownToasts(), QStringList{kKnowledgeLimitToast});
        QVERIFY(!home->database()->selectedSourcesByKey().contains(QStringLiteral("2::x")));
        // Still just d: the four sources ticked above were not handed over, and a refused
        // reference does not hand them over either.
        QCOMPARE(home->ai()->confirmedDatabaseSources().size(), 1);
    }

    // The sum of ticked and incoming sources is what counts: 2 + 3 and 0 + 5 reach five exactly
    // and pass, while 2 + 4 makes six and fails with one toast.
    void sourceSearchCountCheck_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("2 + 3") << 2 << 3 << true;
        QTest::newRow("2 + 4") << 2 << 4 << false;
        QTest::newRow("0 + 5") << 0 << 5 << true;
    }
    void sourceSearchCountCheck()
    {
        QFETCH(int, ticked);
        QFETCH(int, count);
        QFETCH(bool, allowed);
        auto home = makeHome(800);
        for (int i = 0; i < ticked; ++i)
            tick(*home, QString::number(i));
        ToastController::instance().reset();
        QCOMPARE(home->canSelectSourceSearchReferenceCount(count), allowed);
        QCOMPARE(shownToasts().size(), allowed ? 0 : 1);
    }

    // Three imports of which one failed: two own sources staged, the own
    // list reloaded, the failure counted, the AI tab shown at every width.
    void importStagesOwnSources()
    {
        auto home = makeHome(1440);
        loadDatabase(*home);
        home->navigator()->selectTab(2);
        // Confirms another source first, so the check after the import shows that k1 and k2
        // replace it and are not added to it.
        tick(*home, QStringLiteral("old"));
        home->openDatabaseAiTab();
        // The number of calls so far is also the index of the next one, which is how the reload is
        // found below.
        const qsizetype before = m_knowledge->count();
        KnowledgeSourceImportResult result;
        result.sources = {knowledgeSource(QStringLiteral("k1")), knowledgeSource(QStringLiteral("k2"))};
        result.failedCount = 1;
        QVERIFY(home->handleSourceSearchImportResult(result));
        // Key 5 is the own-sources category of the scripted list, and imported sources are filed
        // under it.
        QCOMPARE(home->ai()->confirmedDatabaseSources().keys(), (QStringList{"5::k1", "5::k2"}));
        QCOMPARE(home->ai()->confirmedDatabaseSources().find(QStringLiteral("5::k1"))->type.label,
                 QStringLiteral("我的来源"));
        QCOMPARE(shownToasts(), QStringList{toastText(ToastController::Warning, QStringLiteral("1 条来源导入失败"))});
        QCOMPARE(home->navigator()->currentTabIndex(), 1);
        // The reload is sent in the background, so the call may not be there yet when the import
        // returns.
        QTRY_COMPARE(m_knowledge->count(), before + 1);
        QCOMPARE(m_knowledge->param(before, "type"), QStringLiteral("5"));
        QCOMPARE(home->database()->selectedType().key(), QStringLiteral("5"));

        // A result without sources or failures counts as not handled.
        QVERIFY(!home->handleSourceSearchImportResult(KnowledgeSourceImportResult{}));
    }

    // Four ticked and two imported make six, so the import is refused as a whole: k1 is not staged
    // either, although one more source would fit.
    void importRefusedAtTheLimit()
    {
        auto home = makeHome(800);
        for (int i = 0; i < 4; ++i)
            tick(*home, QString::number(i));
        KnowledgeSourceImportResult result;
        result.sources = {knowledgeSource(QStringLiteral("k1")), knowledgeSource(QStringLiteral("k2"))};
        QVERIFY(!home->handleSourceSearchImportResult(result));
        QVERIFY(home->ai()->confirmedDatabaseSources().isEmpty());
        QCOMPARE(shownToasts(), QStringList{kKnowledgeLimitToast});
    }

    // A request key is the category's value, followed by a comma and the child's value if a child
    // is chosen.
    void investorTargets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("requestKey");
        QTest::addColumn<QString>("label");
        using Kind = InvestorKnowledgeListTarget::Kind;
        QTest::newRow("questions") << int(Kind::investorQuestions) << true << "6" << "互动易";
        QTest::newRow("company reports") << int(Kind::companyReports) << true << "3" << "研报";
        // Without a particular child to look for, the first one is taken: 11 under category 1.
        QTest::newRow("media reports, first child kept") << int(Kind::mediaReports) << true << "1,11" << "媒体报道";
        QTest::newRow("negative opinion by child label") << int(Kind::opinionNegative) << true << "1,12" << "媒体报道";
        // The scripted categories have no value 4, so key and label are those of the target
        // itself.
        QTest::newRow("research, not offered") << int(Kind::institutionalResearch) << true << "4" << "机构调研";
        // With no categories loaded the child's value 12 is unknown, and its label takes that
        // place in the key.
        QTest::newRow("negative opinion, nothing loaded") << int(Kind::opinionNegative) << false << "1,负面"
                                                          << "媒体报道";
    }
    void investorTargets()
    {
        QFETCH(int, kind);
        QFETCH(bool, loaded);
        QFETCH(QString, requestKey);
        QFETCH(QString, label);
        auto home = makeHome(800);
        if (loaded)
            loadDatabase(*home);
        const auto target = InvestorKnowledgeListTarget::of(InvestorKnowledgeListTarget::Kind(kind));
        const KnowledgeSourceType type = home->resolveInvestorKnowledgeTargetType(target);
        QCOMPARE(type.requestKey(), requestKey);
        QCOMPARE(type.label, label);
    }

    // Opens the list before anything is loaded, so the tab changes at once while the category has
    // to wait for the first reply.
    void openingAnInvestorListSelectsItsCategory()
    {
        auto home = makeHome(800);
        home->openInvestorKnowledgeList(InvestorKnowledgeListTarget::of(InvestorKnowledgeListTarget::Kind::investorQuestions));
        QCOMPARE(home->navigator()->currentTabIndex(), 2);
        QCOMPARE(m_knowledge->last().path, KnowledgeSourceService::kSourceTypesPath);
        m_knowledge->replyLast(testing::categoriesReply(kKnowledgeCategories));
        // The dashboard's first page, then the target's list as a refresh.
        QTRY_COMPARE(m_knowledge->count(), 2);
        m_knowledge->replyLast(testing::sourcePage(QStringLiteral("c"), 1, 1, 1));
        QTRY_COMPARE(m_knowledge->count(), 3);
        // Index 2 is the third call, after the categories and the first page.
        QCOMPARE(m_knowledge->param(2, "type"), QStringLiteral("6"));
        QCOMPARE(home->database()->selectedType().key(), QStringLiteral("6"));
    }

    // Another company or assistant: the ticks go and the model resets.
    void contextChangesResetTheDatabase()
    {
        auto home = makeHome(800);
        loadDatabase(*home);
        tick(*home, QStringLiteral("a"));
        const qsizetype before = m_knowledge->count();
        // Works on a copy, because the shared profile is a constant that other tests sign in with.
        Json profile = kKnowledgeProfile;
        profile["stock_code"] = "000858";
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                                                {CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")}},
                                                profile));
        // Makes the stock context take over the profile stored just above.
        m_services->stockContext()->syncFromAuth(true);
        QTRY_COMPARE(home->database()->stockCode(), QStringLiteral("000858"));
        QVERIFY(home->database()->selectedSourcesByKey().isEmpty());
        // The change causes exactly one request, and its index is the count taken before.
        QCOMPARE(m_knowledge->count(), before + 1);
        QCOMPARE(m_knowledge->param(before, "stock_code"), QStringLiteral("000858"));

        // The stock change removed the earlier tick, so the agent change needs a new one to clear.
        tick(*home, QStringLiteral("b"));
        const qsizetype beforeAgent = m_knowledge->count();
        // It waits for the reloaded categories, which this test never answers.
        launchTask(home->ai()->refreshAssistantScopedData(QStringLiteral("202")), QStringLiteral("test agent"));
        QCOMPARE(home->database()->assistantAgentId(), QStringLiteral("202"));
        QVERIFY(home->database()->selectedSourcesByKey().isEmpty());
        QCOMPARE(m_knowledge->count(), beforeAgent + 1);
        QCOMPARE(m_knowledge->param(beforeAgent, "agent_id"), QStringLiteral("202"));
    }

    // The pushed stock page's result: a reply suggestion opens its agent
    // conversation on the AI tab, true goes to the feed, false changes nothing.
    void stockPageResult_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("questions");
        const HdyReplySuggestion suggestion{QStringLiteral("hdy_reply"), QStringLiteral("海外营收占比"),
                                            QStringLiteral("帮我起草回复"), QStringLiteral("600519")};
        // Expected are the tab index and the number of chat requests; a suggestion is the one
        // result that asks the agent something.
        QTest::newRow("reply suggestion") << QVariant::fromValue(suggestion) << 1 << 1;
        QTest::newRow("to the feed") << QVariant(true) << 0 << 0;
        QTest::newRow("back") << QVariant(false) << 2 << 0;
    }
    void stockPageResult()
    {
        QFETCH(QVariant, result);
        QFETCH(int, tab);
        QFETCH(int, questions);
        // Declared before the home model so that it is destroyed after it.
        ClosingStockPage navigation;
        navigation.result = result;
        auto home = makeHome(800, &navigation);
        // Starts on tab 2, so staying there, moving to 1 and moving to 0 can be told apart.
        home->navigator()->selectTab(2);
        QCOMPARE(home->navigator()->currentTabIndex(), 2);
        home->actions()->openStockDetail();
        QTRY_COMPARE(navigation.pushed, QStringList{QStringLiteral("/stocks/current/600519")});
        QTRY_COMPARE(home->navigator()->currentTabIndex(), tab);
        QTRY_COMPARE(m_chat->requests.size(), questions);
    }
};

TVR_TEST_GUILESS_MAIN(TstHomeKnowledgeHooks)
#include "tst_home_knowledge_hooks.moc"
