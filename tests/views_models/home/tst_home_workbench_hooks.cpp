/*
 * Drives a home view model through its workbench calls and checks what the rest of the home screen
 * then shows. Each test builds a signed-in home over scripted repositories, so replies come from
 * the test. One test opens the workbench with an agent id or a preset and follows the request
 * counter that marks each new target. The other ticks outputs up to the limit of five and checks
 * the tab, the staged items and the warning. Services live in the fixture and outlast the home
 * that points at them.
 */
#include "app/app_services.h"
#include "common/auth_manager.h"
#include "common/toast_controller.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "support/count_only_workbench_repository.h"
#include "support/scripted_chat_repository.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/home/home_view_model.h"
#include "state/stock_context.h"
#include "views_models/workbench/workbench_page_view_model.h"

#include <QtTest>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

const Json kProfile{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}};
const QString kWorkbenchLimitToast = toastText(ToastController::Warning, QStringLiteral("最多只能引用 5 个素材"));

// Answers the generating count with zero at once, so no test depends on outputs still in progress.
class NoGeneratingOutputs final : public testing::CountOnlyWorkbenchRepository
{
public:
    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
};

// The same id gives the same item each time, so a test can rebuild an output later instead of
// keeping the first object.
WorkbenchOutputItem hookOutput(const QString &id)
{
    WorkbenchOutputItem item;
    item.id = id;
    item.title = QStringLiteral("产出") + id;
    item.agentId = 201;
    return item;
}

} // namespace

// The home screen's deliverables hooks: opening the tab on a target, and
// ticking outputs as AI references within the shared limit.
class TstHomeWorkbenchHooks : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    testing::ScriptedRequests m_quotes;
    std::unique_ptr<AppServices> m_services;

    // The login is stored before the services and the home are created, and the width is set
    // before start(). The home holds a raw pointer to m_services, so a home from an earlier call
    // must be gone before this runs again.
    std::unique_ptr<HomeViewModel> makeHome(qreal width)
    {
        m_sandbox.reset();
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                                                {CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")}},
                                                kProfile));
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("201")));
        m_services.reset();
        m_services = std::make_unique<AppServices>(
            AppServices::Repositories{
                std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes.function())),
                std::make_shared<NoGeneratingOutputs>(), {}, {}, std::make_shared<testing::ScriptedChatRepository>()},
            StockContext::Options{std::chrono::hours(1), {}});
        auto home = std::make_unique<HomeViewModel>(m_services.get());
        // One hour in milliseconds, far longer than a test runs, so the badge timer does not fire
        // in the middle of one.
        home->badge()->setIntervalMs(3'600'000);
        home->actions()->setLayoutWidth(width);
        home->start();
        // Comes last so that toasts raised during the setup are not counted by the test.
        ToastController::instance().reset();
        return home;
    }

private slots:
    void cleanupTestCase() { m_services.reset(); }

    void openingTargets()
    {
        auto home = makeHome(1440);
        // Id 0 still switches to the workbench tab but names no target, so the counter stays at 0
        // and there is no preset.
        home->openWorkbenchAgent(0);
        QCOMPARE(home->navigator()->currentTabIndex(), 3);
        QCOMPARE(home->workbenchTargetRequestId(), 0);
        QVERIFY(!home->workbenchTargetPreset());

        // A real id raises the counter to 1 and makes a preset that carries the id with an empty
        // name.
        home->openWorkbenchAgent(12);
        QCOMPARE(home->workbenchTargetRequestId(), 1);
        QCOMPARE(home->workbenchTargetPreset()->agentId, 12);
        QVERIFY(home->workbenchTargetPreset()->name.isEmpty());

        WorkshopPresetType preset;
        preset.agentId = 14;
        preset.name = QStringLiteral("舆情周报");
        home->openWorkbenchPreset(preset);
        QCOMPARE(home->workbenchTargetRequestId(), 2);

        // The page made later starts from the latest request.
        WorkbenchPageViewModel *page = home->ensureWorkbenchPage();
        QVERIFY(page);
        // A second call must return the existing page, not build another.
        QCOMPARE(home->ensureWorkbenchPage(), page);
        QCOMPARE(page->lastHandledTargetRequest(), 0);
    }

    void tickingWithinTheLimit_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("tabAfterTick");
        // The two widths sit on either side of the 1280 boundary, which itself counts as split
        // view.
        QTest::newRow("below the split: the AI tab") << qreal(1279) << 1;
        QTest::newRow("split view: the tab stays") << qreal(1280) << 3;
    }
    void tickingWithinTheLimit()
    {
        QFETCH(qreal, width);
        auto home = makeHome(width);
        home->openWorkbench();
        QVERIFY(home->toggleWorkbenchSelection(hookOutput("1"), true));
        QTEST(home->navigator()->currentTabIndex(), "tabAfterTick");
        for (int i = 2; i <= 5; ++i)
            QVERIFY(home->toggleWorkbenchSelection(hookOutput(QString::number(i)), true));
        QCOMPARE(home->ai()->confirmedWorkbenchItems().size(), 5);

        // A sixth is refused with the shared warning; one already staged is still allowed.
        QVERIFY(!home->canSelectWorkbenchItem(hookOutput("6"), workbenchSelectionKey(hookOutput("6"))));
        QVERIFY(!home->toggleWorkbenchSelection(hookOutput("6"), true));
        QCOMPARE(home->ai()->confirmedWorkbenchItems().size(), 5);
        QVERIFY(shownToasts().contains(kWorkbenchLimitToast));
        QVERIFY(home->canSelectWorkbenchItem(hookOutput("3"), workbenchSelectionKey(hookOutput("3"))));

        // Unticking returns true as well, and frees a place: five staged items become four.
        QVERIFY(home->toggleWorkbenchSelection(hookOutput("2"), false));
        QCOMPARE(home->ai()->confirmedWorkbenchItems().size(), 4);
        QVERIFY(!home->ai()->selectedWorkbenchItems().contains(QStringLiteral("2")));
    }
};

TVR_TEST_GUILESS_MAIN(TstHomeWorkbenchHooks)
#include "tst_home_workbench_hooks.moc"
