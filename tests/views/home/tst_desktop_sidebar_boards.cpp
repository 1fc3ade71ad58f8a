#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/task_launcher.h"
#include "data/services/feed_service.h"
#include "data/services/financial_telegraph_service.h"
#include "support/popover_toggle_check.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/loopback_api.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views/app/web_view_profile_provider.h"
#include "views_models/chat/chat_view_model.h"
#include "views_models/home/desktop_sidebar_state.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/home/home_view_model.h"
#include "views_models/market/desktop_market_board_view_model.h"
#include "views_models/market/financial_telegraph_view_model.h"
#include "state/stock_context.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

// The sidebar's boards and company switcher inside the real home screen,
// itself the first page of a navigation stack, against the fake platform.

namespace {

const QString kBindPath = QStringLiteral("/set_api/set_bind_company");

const char *kSidebarScene = R"(
import QtQuick
import QtQuick.Controls
import TvrTerminal

StackView {
    id: stack
    function cover() { stack.push(coverPage) }
    function uncover() { stack.pop() }
    Component {
        id: coverPage
        Rectangle { objectName: "covering-page"; color: "white" }
    }
    initialItem: HomePage { location: "/app/feed"; section: "feed"; homeTab: 0 }
}
)";

} // namespace

class TstDesktopSidebarBoards : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    QQuickItem *find(const QString &key) const { return findItem(m_screen.window->contentItem(), key); }
    QQuickItem *homePage() const { return find(QStringLiteral("home-page")); }
    HomeViewModel *home() const { return homePage()->findChild<HomeViewModel *>(); }
    DesktopSidebarState *sidebar() const
    {
        QQuickItem *content = find(QStringLiteral("desktop-sidebar-content"));
        return content ? content->property("sidebarState").value<DesktopSidebarState *>() : nullptr;
    }
    template<typename ViewModel>
    ViewModel *boardModel(const QString &key) const
    {
        QQuickItem *board = find(key);
        return board ? board->property("viewModel").value<ViewModel *>() : nullptr;
    }
    qsizetype quoteRequests() const { return m_api.platform.requestsTo(FeedService::kMarketQuotesPath).size(); }
    // The chat's history uses the same path; the news flash asks with "zf_type".
    qsizetype telegraphRequests() const
    {
        qsizetype n = 0;
        for (const auto &request : m_api.platform.requestsTo(FinancialTelegraphService::kPath))
            n += request.body.contains("zf_type");
        return n;
    }
    bool switcherOpen() const
    {
        QQuickItem *layer = find(QStringLiteral("desktop-stock-switcher-layer"));
        return layer && layer->isVisible();
    }
    void choose(const QString &code, const QString &name)
    {
        QQuickItem *panel = find(QStringLiteral("desktop-stock-switcher-panel"));
        QVERIFY(panel);
        QVERIFY(QMetaObject::invokeMethod(panel, "chosen", Q_ARG(QString, code), Q_ARG(QString, name)));
    }

    // The labels of the sidebar's visible text buttons that get less room than
    // they need (and so draw elided); `shown` lists every visible label.
    QStringList squeezedButtons(QStringList *shown) const
    {
        QStringList squeezed;
        shown->clear();
        const auto items = test::itemsBelow(find(QStringLiteral("desktop-sidebar-content")));
        for (QQuickItem *item : items) {
            const QString text = item->property("text").toString();
            if (!item->inherits("QQuickAbstractButton") || text.isEmpty() || !item->isVisible())
                continue;
            *shown << text;
            if (item->property("availableWidth").toReal() + 0.5 < item->property("implicitContentWidth").toReal())
                squeezed << text;
        }
        return squeezed;
    }

    bool show()
    {
        QQmlComponent component(m_screen.open({1440, 900}));
        component.setData(kSidebarScene, QUrl(QStringLiteral("qrc:/tst/Scene.qml")));
        return m_screen.show(component.create(), component);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    void init()
    {
        m_api.sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        m_api.clear();
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
        ToastController::instance().reset();
    }

    void cleanup()
    {
        m_screen.close();
        m_navigation.reset();
    }

    // Both boards poll while the sidebar is on screen, send nothing while a
    // page covers the home screen, and catch up on the tick that fell due.
    void pollsPauseWhileCovered()
    {
        QVERIFY(show());
        QTRY_VERIFY(sidebar());
        auto *market = boardModel<DesktopMarketBoardViewModel>(QStringLiteral("desktop-market-board"));
        auto *telegraph = boardModel<FinancialTelegraphViewModel>(QStringLiteral("desktop-wire-board"));
        QVERIFY(market && telegraph);
        QCOMPARE(market->stockCode(), QStringLiteral("600519"));
        QCOMPARE(telegraph->stockCode(), QStringLiteral("600519"));
        QTRY_VERIFY(market->hasQuotes());
        QTRY_VERIFY(telegraph->itemCount() > 0);
        QVERIFY(market->isActive());
        QVERIFY(telegraph->isActive());
        // Each board asked once when it appeared.
        QTRY_COMPARE(market->requestsInFlight(), 0);
        QCOMPARE(quoteRequests(), 1);
        QCOMPARE(telegraphRequests(), 1);

        market->setIntervals(std::chrono::milliseconds(40), std::chrono::milliseconds(4'000));
        telegraph->setRefreshInterval(std::chrono::milliseconds(40));
        const qsizetype quotesShown = quoteRequests();
        const qsizetype telegraphShown = telegraphRequests();
        QTRY_VERIFY(quoteRequests() >= quotesShown + 2);
        QTRY_VERIFY(telegraphRequests() >= telegraphShown + 2);

        QVERIFY(QMetaObject::invokeMethod(m_screen.root.get(), "cover"));
        QTRY_VERIFY(homePage()->property("covered").toBool());
        QVERIFY(!market->isActive());
        QVERIFY(!telegraph->isActive());
        // Whatever was sent before the cover came back; from here on nothing goes out.
        QTRY_VERIFY(market->requestsInFlight() == 0 && !telegraph->isLoading());
        const qsizetype quotesCovered = quoteRequests();
        const qsizetype telegraphCovered = telegraphRequests();
        QTest::qWait(400); // ten refresh periods
        QCOMPARE(quoteRequests(), quotesCovered);
        QCOMPARE(telegraphRequests(), telegraphCovered);

        QVERIFY(QMetaObject::invokeMethod(m_screen.root.get(), "uncover"));
        QTRY_VERIFY(!homePage()->property("covered").toBool());
        QTRY_VERIFY(market->isActive() && telegraph->isActive());
        QTRY_VERIFY(quoteRequests() > quotesCovered);
        QTRY_VERIFY(telegraphRequests() > telegraphCovered);
    }

    void boardButtonsShowTheirLabels_data()
    {
        QTest::addColumn<bool>("withCompany");
        QTest::addColumn<bool>("marketExpanded");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<QStringList>("labels");
        const QStringList retry{QStringLiteral("重试")};
        QTest::newRow("failed, market expanded") << true << true << 900 << retry;
        QTest::newRow("failed, market collapsed") << true << false << 900 << retry;
        // A short window leaves the news flash the compact error row.
        QTest::newRow("failed, short window") << true << true << 640 << retry;
        QTest::newRow("no company, market expanded") << false << true << 900 << QStringList{QStringLiteral("选择公司")};
        QTest::newRow("no company, market collapsed") << false << false << 900 << QStringList{QStringLiteral("选择公司")};
    }

    // In the client's own control style, the boards' small text buttons keep
    // room for their whole label: none is elided to "…".
    void boardButtonsShowTheirLabels()
    {
        QFETCH(bool, withCompany);
        QFETCH(bool, marketExpanded);
        QFETCH(int, windowHeight);
        QFETCH(QStringList, labels);
        if (!withCompany) {
            AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}});
            m_navigation = std::make_unique<test::NavigationHarness>(true);
            m_navigation->registerForQml();
        }
        // Every request fails: both boards show their error row.
        m_api.platform.clearReplies();

        QQmlComponent component(m_screen.open({1440, windowHeight}));
        component.setData(kSidebarScene, QUrl(QStringLiteral("qrc:/tst/Scene.qml")));
        QVERIFY(m_screen.show(component.create(), component));
        QTRY_VERIFY(sidebar());
        QQuickItem *board = find(QStringLiteral("desktop-market-board"));
        QVERIFY(board);
        board->setProperty("expanded", marketExpanded);
        auto *market = boardModel<DesktopMarketBoardViewModel>(QStringLiteral("desktop-market-board"));
        QVERIFY(market);
        QTRY_COMPARE(market->messageActionLabel(), labels.first());
        if (withCompany) {
            auto *telegraph = boardModel<FinancialTelegraphViewModel>(QStringLiteral("desktop-wire-board"));
            QVERIFY(telegraph);
            QTRY_VERIFY(telegraph->hasError() && !telegraph->isLoading());
        }

        QStringList shown;
        QTRY_COMPARE_WITH_TIMEOUT(squeezedButtons(&shown), QStringList(), 5000);
        for (const QString &label : labels)
            QVERIFY2(shown.contains(label), qPrintable(shown.join(u',')));
        if (withCompany && windowHeight < 700)
            QVERIFY(find(QStringLiteral("financial-telegraph-error-compact"))->isVisible());
    }

    // "问AI" on a news flash item stages it as the chat's reference.
    void askAiStagesTheItem()
    {
        QVERIFY(show());
        QTRY_VERIFY(sidebar());
        auto *telegraph = boardModel<FinancialTelegraphViewModel>(QStringLiteral("desktop-wire-board"));
        QVERIFY(telegraph);
        QTRY_VERIFY(telegraph->itemCount() > 0);
        QCOMPARE(home()->ai()->pendingCitationItems()->rowCount({}), 0);
        QVERIFY(QMetaObject::invokeMethod(find(QStringLiteral("desktop-wire-board")), "askAiRequested",
                                          Q_ARG(QVariant, QVariant::fromValue(telegraph->items().first()))));
        QTRY_COMPARE(home()->ai()->pendingCitationItems()->rowCount({}), 1);
    }

    // A click on the company card's switch button opens the switcher only;
    // a click elsewhere on the card opens the company in the main pane.
    void companyCardClicks()
    {
        QVERIFY(show());
        QTRY_VERIFY(sidebar());
        home()->navigator()->selectTab(2);
        QQuickItem *card = find(QStringLiteral("desktop-stock-summary-card"));
        QQuickItem *switchButton = find(QStringLiteral("desktop-stock-switch-button"));
        QVERIFY(card && switchButton);
        QTRY_VERIFY(card->isVisible() && switchButton->isVisible());
        const auto click = [this](QQuickItem *item, QPointF at) {
            QTest::mouseClick(m_screen.window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
        };

        click(switchButton, QPointF(switchButton->width() / 2, switchButton->height() / 2));
        QTRY_VERIFY(switcherOpen());
        QCOMPARE(home()->navigator()->currentTabIndex(), 2);
        QCOMPARE(home()->actions()->mainPaneStockCode(), QString());

        sidebar()->toggleStockSwitcher();
        QTRY_VERIFY(!switcherOpen());
        click(card, QPointF(24, card->height() / 2));
        QTRY_COMPARE(home()->navigator()->currentTabIndex(), 0);
        QCOMPARE(home()->actions()->mainPaneStockCode(), QStringLiteral("600519"));
        QVERIFY(!switcherOpen());
    }

    void popoverButtonsToggle_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("popover");
        QTest::newRow("company switcher") << QStringLiteral("desktop-stock-switch-button")
                                          << QStringLiteral("desktop-stock-switcher-layer");
        QTest::newRow("agent menu") << QStringLiteral("desktop-agent-switch-button")
                                    << QStringLiteral("desktop-agent-menu");
    }

    // With real presses and releases: a click on the button that opened a
    // popover closes it (the press that closes it must not let the release
    // open it again), and a click outside closes it too.
    void popoverButtonsToggle()
    {
        QFETCH(QString, button);
        QFETCH(QString, popover);
        // Two agents, so that the dock's chip has a menu.
        QCoro::waitFor(AuthManager::persistAuth(
            QStringLiteral("tk"), QStringLiteral("sec"),
            {CommonAgent{QStringLiteral("11"), QStringLiteral("市值管理助手"), {}, {}, {}},
             CommonAgent{QStringLiteral("12"), QStringLiteral("投研助手"), {}, {}, {}}},
            Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}}));
        QVERIFY(show());
        QTRY_VERIFY(sidebar());
        QQuickItem *opener = find(button);
        QVERIFY(opener);
        QTRY_VERIFY(opener->isVisible() && opener->isEnabled());
        const auto shown = [this, &popover] {
            if (QQuickItem *layer = find(popover))
                return layer->isVisible();
            // A Popup is no item.
            const QObject *popup = find(QStringLiteral("desktop-sidebar-content"))->findChild<QObject *>(popover);
            return popup && popup->property("visible").toBool();
        };
        QQuickWindow *window = m_screen.window.get();
        const QPoint centre = opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint();
        // Outside both the button and the popover: the middle of the main pane.
        test::verifyOpenerToggles(window, centre, QPoint(window->width() * 3 / 4, window->height() / 2), shown);
    }

    // The switcher's choice: a refused binding toasts its message and keeps the
    // popover; a choice while another switch runs says nothing; a binding that
    // succeeds closes it, re-reads the company and goes to the first tab.
    void switchCompanyFromThePopover()
    {
        QVERIFY(show());
        QTRY_VERIFY(sidebar());
        StockContext *context = m_navigation->services.stockContext();
        home()->navigator()->selectTab(2);
        sidebar()->toggleStockSwitcher();
        QTRY_VERIFY(switcherOpen());
        QTRY_VERIFY(find(QStringLiteral("desktop-stock-switcher-panel")));
        ToastController::instance().reset();

        m_api.platform.setReply("POST", kBindPath, fake::Reply::envelope(0, QStringLiteral("该公司暂不支持切换")));
        choose(QStringLiteral("000858"), QStringLiteral("五岭液"));
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Kind::Error, QStringLiteral("该公司暂不支持切换"))});
        QVERIFY(switcherOpen());
        QCOMPARE(context->stockCode(), QStringLiteral("600519"));
        QCOMPARE(home()->navigator()->currentTabIndex(), 2);
        ToastController::instance().reset();

        // Another switch (from elsewhere) is on its way: the choice is refused silently.
        fake::Reply slow = fake::Reply::envelope(1, QStringLiteral("ok"));
        slow.delayMs = 200;
        m_api.platform.setReply("POST", kBindPath, slow);
        const qsizetype bindsBefore = m_api.platform.requestsTo(kBindPath).size();
        bool outsideDone = false;
        QCoro::connect(context->switchStock(StockSearchItem{QStringLiteral("000001"), QStringLiteral("平川银行")}),
                       this, [&outsideDone](auto) { outsideDone = true; });
        choose(QStringLiteral("000858"), QStringLiteral("五岭液"));
        QTRY_VERIFY(outsideDone);
        // Only the other switch reached the server.
        QCOMPARE(m_api.platform.requestsTo(kBindPath).size(), bindsBefore + 1);
        QCOMPARE(test::shownToasts(), QStringList{});
        QVERIFY(switcherOpen());
        QCOMPARE(home()->navigator()->currentTabIndex(), 2);

        m_api.platform.setReply("POST", kBindPath, fake::Reply::envelope(1, QStringLiteral("ok")));
        QSignalSpy contextChanged(context, &StockContext::changed);
        choose(QStringLiteral("300750"), QStringLiteral("宁川新能"));
        QTRY_VERIFY(!switcherOpen());
        QCOMPARE(context->stockCode(), QStringLiteral("300750"));
        QCOMPARE(sidebar()->companyCard().name, QStringLiteral("宁川新能"));
        // The switch itself, then the forced re-read.
        QVERIFY(contextChanged.size() >= 2);
        QCOMPARE(test::shownToasts(),
                 QStringList{test::toastText(ToastController::Kind::Success, QStringLiteral("已切换关联股票"))});
        QCOMPARE(home()->navigator()->currentTabIndex(), 0);
        // The boards follow the new company.
        QTRY_COMPARE(boardModel<DesktopMarketBoardViewModel>(QStringLiteral("desktop-market-board"))->stockCode(),
                     QStringLiteral("300750"));
    }
};

TVR_TEST_MAIN_FUNCTION(TstDesktopSidebarBoards, argc, argv)
{
    // The demo feed's diagnosis cards show their covers in the web view.
    WebViewProfileProvider::prepareProcess();
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstDesktopSidebarBoards test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_desktop_sidebar_boards.moc"
