#include "support/web_view_test_main.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/repositories/stock_repository.h"
#include "data/services/chat_service.h"
#include "data/services/knowledge_source_service.h"
#include "data/services/feed_service.h"
#include "data/services/financial_telegraph_service.h"
#include "data/services/stock_service.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "views_models/home/home_view_model.h"
#include "state/stock_context.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

using namespace tvr;
using tvr::test::findItem;

namespace {
const QString kCountPath = QStringLiteral("/agent_output/get_output_type_list");

} // namespace

class TstHomePage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;

    // Every AI screen (tab or desktop pane) that appears asks the chat to
    // initialise; the chat does so until it once succeeded. Not a page load.
    static bool isChatInitialization(const QString &path)
    {
        return path == DefaultChatService::kModelListPath || path == DefaultChatService::kAgentCategoryListPath;
    }

    // The desktop sidebar's boards load for the sidebar each time it appears.
    static bool isSidebarBoardLoad(const fake::RecordedRequest &request)
    {
        return request.path == FeedService::kMarketQuotesPath
            || (request.path == FinancialTelegraphService::kPath && request.body.contains("zf_type"));
    }

    // The database tab loads its categories and first list on its first visit.
    static bool isKnowledgeLoad(const QString &path)
    {
        return path == KnowledgeSourceService::kSourceTypesPath || path == KnowledgeSourceService::kSourcesPath;
    }

    qsizetype requestsTo(const QString &path) const
    {
        qsizetype n = 0;
        for (const auto &request : m_platform.requests())
            n += request.path == path;
        return n;
    }

    qsizetype requestsBesidesPoll() const
    {
        qsizetype n = 0;
        for (const auto &request : m_platform.requests())
            n += request.path != kCountPath && !isChatInitialization(request.path) && !isSidebarBoardLoad(request)
                 && !isKnowledgeLoad(request.path);
        return n;
    }

    // The home page of the feed section in a 390 × 844 window, shown.
    std::unique_ptr<QObject> showHomePage(QQuickWindow &window, QQmlEngine &engine)
    {
        window.resize(390, 844);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/home/HomePage.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("location"), QStringLiteral("/app/feed")},
             {QStringLiteral("section"), QStringLiteral("feed")},
             {QStringLiteral("homeTab"), 0}}));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        if (!page) {
            qWarning() << component.errorString();
            return {};
        }
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        return object;
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_platform.setReply("POST", "/market/get_trend_and_quotes",
                            fake::Reply::json(R"({"state":1,"data":{"price":"8.5","change_pct":"-1.2"}})"));
        m_platform.setReply("POST", kCountPath,
                            fake::Reply::json(R"({"state":1,"data":{"list":[{"is_generating":true},{"is_generating":1}]}})"));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        // The home page reads the bound company from the services, as the application does.
        m_navigation->registerForQml();
    }

    void mobileAndDesktop()
    {
        QQuickWindow window;
        QQmlEngine engine;
        std::unique_ptr<QObject> object = showHomePage(window, engine);
        QVERIFY(object);
        auto *page = qobject_cast<QQuickItem *>(object.get());
        const auto find = [&](const QString &key) { return findItem(page, key); };
        auto *home = page->findChild<HomeViewModel *>();
        QVERIFY(home);

        // Mobile: top bar, pager and bottom navigation with the deliverables badge.
        QTRY_VERIFY(find("mobile-bottom-navigation"));
        QVERIFY(find("mobile-bottom-navigation")->isVisible());
        QVERIFY(find("app-top-bar"));
        QTRY_COMPARE(home->badge()->count(), 2);
        QVERIFY(find("mobile-bottom-nav-item-workbench"));
        QTRY_VERIFY(find("mobile-workbench-generating-badge") && find("mobile-workbench-generating-badge")->isVisible());
        QTRY_COMPARE(find("mobile-stock-price")->property("text").toString(), QStringLiteral("8.50"));
        QCOMPARE(find("mobile-stock-change")->property("text").toString(), QStringLiteral("-1.20%"));
        QVERIFY(find("app-top-action-57710-可比公司管理"));
        QVERIFY(find("home-tab-page-feed"));
        QVERIFY(!find("home-tab-page-workbench")); // neither visited nor next to the feed
        auto *pager = find("home-nav-pager");
        QVERIFY(pager);

        // A tap on a bottom item selects its tab; the pager follows.
        auto *item = find("mobile-bottom-nav-item-workbench");
        QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, 20)).toPoint());
        QCOMPARE(home->navigator()->currentTabIndex(), 3);
        QTRY_COMPARE(home->navigator()->navTransitionTargetPage(), -1);
        QTRY_COMPARE(home->navigator()->pagerPosition(), 3.0);
        QVERIFY(find("home-tab-page-workbench"));
        auto *workbenchPage = find("home-tab-page-workbench");

        // Ten tab switches and three layout switches load nothing but the poll.
        const qsizetype before = requestsBesidesPoll();
        for (int i = 0; i < 10; ++i) {
            home->navigator()->selectTab(i % 4);
            QTest::qWait(30);
        }
        for (int width : {1100, 390, 1440}) {
            window.resize(width, 844);
            page->setWidth(width);
            QTest::qWait(50);
        }
        QTRY_VERIFY(find("desktop-home-shell") || find("desktop-home-shell-placeholder"));
        QCOMPARE(requestsBesidesPoll(), before);
        // The database tab loaded its categories once, on its first visit.
        QCOMPARE(requestsTo(KnowledgeSourceService::kSourceTypesPath), 1);
        // The same pager and pages, now in the desktop shell, on the same tab.
        QCOMPARE(find("home-nav-pager"), pager);
        QCOMPARE(find("home-tab-page-workbench"), workbenchPage);
        const int tab = home->navigator()->currentTabIndex();
        QVERIFY(!find("mobile-bottom-navigation"));
        window.resize(390, 844);
        page->setWidth(390);
        QTRY_VERIFY(find("mobile-bottom-navigation"));
        QCOMPARE(home->navigator()->currentTabIndex(), tab);
        QCOMPARE(find("home-nav-pager"), pager);
        QTRY_COMPARE(home->navigator()->pagerPosition(), double(home->navigator()->currentPageIndex()));

        // A short quick swipe settles back; a long one turns the page. Frame times are recorded.
        home->navigator()->selectTab(1);
        QTRY_COMPARE(home->navigator()->pagerPosition(), 1.0);
        QList<qint64> frames;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        const auto conn = connect(&window, &QQuickWindow::frameSwapped, this, [&] {
            frames.append(clock.nsecsElapsed() - last);
            last = clock.nsecsElapsed();
        });
        const QPoint start(300, 400);
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        for (int dx = 10; dx <= 250; dx += 10) {
            QTest::mouseMove(&window, start - QPoint(dx, 0), 16);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, start - QPoint(250, 0), 16);
        QTRY_COMPARE(home->navigator()->currentTabIndex(), 2);
        QTRY_COMPARE(home->navigator()->pagerPosition(), 2.0);
        disconnect(conn);
        if (frames.size() > 1) {
            frames.removeFirst();
            std::sort(frames.begin(), frames.end());
            qInfo("swipe: %lld frames, median %.2f ms, max %.2f ms", qint64(frames.size()),
                  frames.at(frames.size() / 2) / 1e6, frames.last() / 1e6);
        }
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        QTest::mouseMove(&window, start - QPoint(20, 0), 16); // below the drag threshold
        QTest::mouseRelease(&window, Qt::LeftButton, {}, start - QPoint(20, 0), 16);
        QTest::qWait(50);
        QCOMPARE(home->navigator()->pagerPosition(), 2.0);

        // Disposal stops the poll.
        page->setProperty("visible", false);
        object.reset();
        const qsizetype polls = m_platform.requestsTo(kCountPath).size();
        QTest::qWait(100);
        QCOMPARE(m_platform.requestsTo(kCountPath).size(), polls);
    }

    void countBadge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7 << "7";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("100") << 100 << "99+";
        QTest::newRow("120") << 120 << "99+";
    }
    void countBadge()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import TvrTerminal\nNavigationCountBadge {}", QUrl());
        std::unique_ptr<QObject> badge(component.createWithInitialProperties({{QStringLiteral("count"), count}}));
        QVERIFY2(badge, qPrintable(component.errorString()));
        auto *label = badge->findChild<QQuickItem *>(QStringLiteral("navigation-count-badge-text"));
        QCOMPARE(label->property("text").toString(), text);
        QCOMPARE(qobject_cast<QQuickItem *>(badge.get())->width(), 26.0);
    }

    // As a user of the demo: the feed tab shows the urgent reminder and the
    // tab's cards, a category chip loads its tab, and a pull reloads the
    // reminder, the AI entry, the tabs and the tab's cards once each. Only a
    // drawn daily brief card asks for the statistics, once for its company;
    // a pull that brings the same cards asks again for nothing. (Runs last:
    // it serves the whole demo.)
    void feedTabAsAUser()
    {
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        m_platform.clearRequests();
        QQuickWindow window;
        QQmlEngine engine;
        std::unique_ptr<QObject> object = showHomePage(window, engine);
        QVERIFY(object);
        auto *page = qobject_cast<QQuickItem *>(object.get());
        const auto find = [&](const QString &key) { return findItem(page, key); };

        QTRY_VERIFY(find("home-feed-reminder-header") && find("home-feed-reminder-header")->isVisible());
        // The demo starts the list with its diagnosis cards.
        QTRY_VERIFY(find("feed-special-card-diag-demo-1"));
        QVERIFY(m_platform.requestsTo(QStringLiteral("/api/v2/feed/stats")).size() <= 1);

        // A category chip loads its tab's cards.
        QTRY_VERIFY(find("mobile-home-market_value-option"));
        auto *chip = find("mobile-home-market_value-option");
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        QTRY_VERIFY(!m_platform.requestsTo(QStringLiteral("/api/v2/feed/cards")).isEmpty()
                    && m_platform.requestsTo(QStringLiteral("/api/v2/feed/cards")).last().body.contains("market_value"));
        auto *list = find("functional-home-feed");
        QVERIFY(list);
        QTRY_VERIFY(!list->property("moving").toBool());
        QTest::qWait(100);

        // A pull past the top.
        m_platform.clearRequests();
        const QPointF top = list->mapToScene(QPointF(list->width() / 2, 40));
        QPoint at = top.toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        for (int step = 0; step < 30; ++step) {
            at.ry() += 12;
            QTest::mouseMove(&window, at, 16);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at, 16);
        QTRY_COMPARE(m_platform.requestsTo(QStringLiteral("/api/v2/feed/cards")).size(), 1);
        QTest::qWait(200);
        for (const char *path : {"/api/v2/feed/urgent-reminder", "/api/v2/feed/ai-entry",
                                 "/api/v2/feed/filter-tabs-new", "/api/v2/feed/cards"})
            QVERIFY2(m_platform.requestsTo(QString::fromLatin1(path)).size() == 1, path);
        QVERIFY(m_platform.requestsTo(QStringLiteral("/api/v2/feed/cards")).first().body.contains("market_value"));
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/api/v2/feed/stats")).size(), 0);
    }

    // Every special card of the demo's first tab is shown as it scrolls into
    // view and leaves it (kept hidden for reuse, or destroyed); neither raises
    // script errors.
    void scrollingTheDemoFeedRaisesNoScriptErrors()
    {
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError")));
        QQuickWindow window;
        QQmlEngine engine;
        std::unique_ptr<QObject> object = showHomePage(window, engine);
        QVERIFY(object);
        auto *page = qobject_cast<QQuickItem *>(object.get());
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = findItem(page, "functional-home-feed")) && list->property("count").toInt() >= 12);
        const auto scrollTo = [&](bool down) {
            for (int step = 0; step < 400; ++step) {
                const qreal minY = list->property("originY").toReal();
                const qreal maxY = list->property("contentHeight").toReal() - list->height() + minY;
                const qreal y = list->property("contentY").toReal();
                if (down ? y >= maxY - 1 : y <= minY + 1)
                    return;
                list->setProperty("contentY", down ? std::min(maxY, y + 150) : std::max(minY, y - 150));
                QTest::qWait(5);
            }
        };
        // In view: shown, not just kept by the list (hidden for reuse, or made ahead).
        const auto inView = [&](const QString &name) {
            const QList<QQuickItem *> items = test::itemsBelow(page);
            return std::any_of(items.begin(), items.end(), [&](QQuickItem *item) {
                return item->objectName() == name && item->isVisible() && item->property("inView").toBool();
            });
        };
        scrollTo(true);
        QTRY_VERIFY(inView(QStringLiteral("feed-special-card-agg-vc-01")));
        scrollTo(false);
        QTRY_VERIFY(!inView(QStringLiteral("feed-special-card-agg-mv-01")));
    }
};

// The demo feed's diagnosis cards show their covers in the web view.
TVR_WEB_VIEW_TEST_MAIN(TstHomePage)
#include "tst_home_page.moc"
