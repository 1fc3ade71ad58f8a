/*
 * Builds the desktop shell in a small QML scene, with plain rectangles for the pager and the AI
 * workspace, then clicks, drags and resizes it and compares widths, visibility and parents. load()
 * makes the view models, window, engine and scene anew, and cleanup() takes them down after each
 * test; session, scripted requests and services last for the whole suite. The expected numbers
 * share one arithmetic: a sidebar of 288 or 55 when collapsed, a 6 px handle, and 0.6 of the rest
 * for the main pane. From 1280 up both panes stand side by side, below that there is one.
 */
#include "app/app_services.h"
#include "support/count_only_workbench_repository.h"
#include "common/auth_manager.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/services/feed_service.h"
#include "data/scripted_requests.h"
#include "design/tvr_design_qml.h"
#include "domain/services/workbench_output_repository.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/home/desktop_shell_state.h"
#include "views_models/home/feed_category_selection.h"
#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

using namespace tvr;

namespace {

// Two outputs of the bound company are being generated.
class FixedWorkbenchRepository final : public testing::CountOnlyWorkbenchRepository
{
public:
    // Finishes without suspending and ignores the company, so the count is 2 for whichever code is
    // asked; sidebarCollapse expects that number in the badge.
    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 2; }
};

// The shell with the home view model, a stand-in for the pager and the AI
// workspace, as the home screen hands them over, and the feed's category
// tabs over a scripted feed service.
const char *kScene = R"(
import QtQuick
import TvrTerminal

Item {
    id: scene
    required property HomeViewModel home
    required property HomeCategoryTabsViewModel categories
    property alias shell: shell
    property var categoryRequests: []

    Rectangle {
        id: pager
        objectName: "stand-in-pager"
        color: "#33D97757"
        Text { anchors.centerIn: parent; text: "pager"; color: TvrPalette.textSecondary }
    }
    Rectangle {
        id: ai
        objectName: "stand-in-ai"
        color: "transparent"
        Text { anchors.centerIn: parent; text: "conversation"; color: TvrPalette.textSecondary }
    }
    DesktopShell {
        id: shell
        anchors.fill: parent
        home: scene.home
        mainContent: pager
        aiContent: ai
        categoryTabs: scene.categories
        onCategoryTabSelected: key => { scene.categoryRequests = scene.categoryRequests.concat([key]) }
    }
}
)";

// Gives the first argument of each recorded signal in order. Comparing the whole list checks both
// the number of selections and their tabs.
QList<int> tabsOf(const QSignalSpy &spy)
{
    QList<int> tabs;
    for (const auto &args : spy)
        tabs << args.at(0).toInt();
    return tabs;
}

} // namespace

// Members are destroyed from the last to the first: the scene before the engine, window and view
// models it uses, and those before the services and the scripted requests that answer them.
class TstDesktopShell : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    testing::ScriptedRequests m_quotes;
    testing::ScriptedRequests m_feed;
    std::unique_ptr<HomeCategoryTabsViewModel> m_categoryTabs;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<HomeViewModel> m_home;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_scene;

    QQuickItem *root() const { return qobject_cast<QQuickItem *>(m_scene.get()); }
    // Searches the visual tree: Repeater delegates are not QObject children of the scene.
    static QQuickItem *findIn(QQuickItem *item, const QString &key)
    {
        if (item->objectName() == key)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, key))
                return found;
        }
        return nullptr;
    }
    QQuickItem *find(const QString &key) const { return findIn(root(), key); }
    // False for a missing item, a hidden one or one inside a hidden parent, and one squeezed to no
    // width. Where a test needs the item to be absent and not just hidden, it uses find() instead.
    bool shown(const QString &key) const
    {
        auto *item = find(key);
        return item && item->isVisible() && item->width() > 0;
    }
    // A missing item gives -1, which no laid out item has, so the comparison fails instead of
    // crashing.
    qreal widthOf(const QString &key) const
    {
        auto *item = find(key);
        return item ? item->width() : -1;
    }
    QPoint centreOf(const QString &key) const
    {
        auto *item = find(key);
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    }
    // The check keeps a click from going to (0, 0), which centreOf() returns for a missing item. A
    // failure ends only this helper; the calling test runs on.
    void click(const QString &key)
    {
        QVERIFY2(shown(key), qPrintable(key));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(key));
    }
    HomeTabNavigator *navigator() const { return m_home->navigator(); }
    QObject *shell() const { return m_scene->property("shell").value<QObject *>(); }

    // Can be called again within a test, as aiTabRestoresMainPane does for a second width. False
    // means that the scene did not load or the window was not exposed.
    bool load(int width, bool dark)
    {
        // On a second call the old scene has to go first, because its bindings still use the view
        // model that the next line replaces.
        m_scene.reset();
        m_home = std::make_unique<HomeViewModel>(m_services.get());
        // One hour, set before start(), so the badge is not fetched again by its timer while a
        // test runs.
        m_home->badge()->setIntervalMs(3'600'000);
        m_home->start();
        // Nothing is loaded here; the tabs stay empty until categories() starts the load and
        // scripts the reply.
        m_categoryTabs = std::make_unique<HomeCategoryTabsViewModel>(
            std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_feed.function())), QStringLiteral("600519"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(width, 900);
        // The theme is a singleton shared by the whole process. It is set before the scene is
        // created, and cleanup() sets it back to light.
        DesignState::instance().setDark(dark);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/tst/Scene.qml")));
        // Both view models are required properties of the scene, so they must be given at
        // creation; set afterwards, the creation would already have failed.
        m_scene.reset(component.createWithInitialProperties(
            {{QStringLiteral("home"), QVariant::fromValue<QObject *>(m_home.get())},
             {QStringLiteral("categories"), QVariant::fromValue<QObject *>(m_categoryTabs.get())}}));
        if (!m_scene) {
            qWarning() << component.errorString();
            return false;
        }
        // The scene is an ordinary item inside the window and does not follow its size, so it is
        // sized by hand here and in resize().
        root()->setParentItem(m_window->contentItem());
        root()->setSize(m_window->size());
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }
    void resize(int width)
    {
        m_window->resize(width, 900);
        root()->setSize(QSizeF(width, 900));
    }
    // The picture is taken and checked in every run, but written only when TVR_KEEP_SHOTS names a
    // directory: the name "a" then becomes a.png in it.
    void save(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TVR_KEEP_SHOTS");
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        if (!dir.isEmpty())
            image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        // The sandbox is reset before the session is written, and the services are built last, so
        // they start with a signed-in user bound to company 600519.
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        m_services = std::make_unique<AppServices>(
            AppServices::Repositories{std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes.function())),
                                      std::make_shared<FixedWorkbenchRepository>(), {}},
            StockContext::Options{std::chrono::hours(1), {}});
    }

    // Runs after each test and each data row, also after a failed one. The scene goes first, as
    // its items live in the window and its bindings use the view models; these go last.
    void cleanup()
    {
        m_scene.reset();
        m_engine.reset();
        m_window.reset();
        m_categoryTabs.reset();
        m_home.reset();
        DesignState::instance().setDark(false);
    }

    void layouts_data()
    {
        // 1100 and 1440 lie on either side of the 1280 limit, so each theme is seen in the single
        // and in the split layout.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("1100-light") << 1100 << false;
        QTest::newRow("1100-dark") << 1100 << true;
        QTest::newRow("1440-light") << 1440 << false;
        QTest::newRow("1440-dark") << 1440 << true;
    }
    void layouts()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(load(width, dark));
        const bool split = width >= 1280;
        const qreal area = width - 288;

        QVERIFY(shown("desktop-home-shell"));
        QCOMPARE(widthOf("desktop-sidebar"), 288.0);
        QVERIFY(shown("desktop-sidebar-content"));
        QVERIFY(!find("desktop-collapsed-sidebar"));
        // These two names tell the layouts apart: the content pane's is shown in the split layout,
        // the main pane's in the single one.
        QCOMPARE(shown("desktop-content-pane-width-animation"), split);
        QCOMPARE(shown("desktop-main-pane-width-animation"), !split);
        QCOMPARE(shown("desktop-pane-resize-handle"), split);
        QCOMPARE(shown("desktop-ai-rail"), split);
        QVERIFY(shown("desktop-main-pane"));
        QVERIFY(shown("desktop-view-header"));
        QCOMPARE(shown("desktop-main-pane-collapse-button"), split);
        // While the AI pane is beside the main pane the sidebar has no AI button.
        QCOMPARE(find("desktop-nav-1") != nullptr, !split);
        QVERIFY(shown("desktop-nav-0"));

        // The pager sits in the main pane under the header, at most 960 wide on the feed.
        auto *pager = find("stand-in-pager");
        // The shell moves the items it is given into its own panes, so their visual parent tells
        // where they ended up.
        QCOMPARE(pager->parentItem(), find("desktop-main-pane-content"));
        // At 1440 the area is 1152 and the main pane 0.6 * 1146 = 687.6; at 1100 it takes the
        // whole 812. Both are below 960, so the pager fills the pane here.
        const qreal mainWidth = split ? 0.6 * (area - 6) : area;
        QCOMPARE(widthOf("desktop-main-pane"), mainWidth);
        QCOMPARE(pager->width(), qMin<qreal>(960, mainWidth));
        // The AI content belongs to the rail in both layouts, even when the rail is not shown.
        QCOMPARE(find("stand-in-ai")->parentItem(), find("desktop-ai-rail-body"));
        if (split) {
            QCOMPARE(widthOf("desktop-main-pane-drag-content"), mainWidth);
            QCOMPARE(widthOf("desktop-ai-pane-drag-content"), area - 6 - mainWidth);
            // The handle starts where the main pane ends; its 6 px and the AI pane's 458.4 make up
            // the rest of the 1152.
            QCOMPARE(find("desktop-pane-resize-handle")->x(), mainWidth);
            QCOMPARE(find("desktop-ai-rail-title")->property("text").toString(), QStringLiteral("对话"));
            QVERIFY(shown("chat-mode-selector"));
        }
        save(QStringLiteral("desktop-shell-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    }

    // Goes through the three states of the split: AI pane collapsed, main pane collapsed, both
    // open. The widths are polled because they change over time after a click.
    void paneCollapse()
    {
        QVERIFY(load(1440, false));
        const qreal area = 1440 - 288;
        click("desktop-ai-rail-collapse-button");
        QTRY_VERIFY(shown("desktop-collapsed-ai-rail"));
        QTRY_COMPARE(widthOf("desktop-ai-pane-drag-content"), 55.0);
        // The handle's 6 px are not taken off here, as it is hidden while a pane is collapsed:
        // 1152 - 55 = 1097.
        QCOMPARE(widthOf("desktop-main-pane-drag-content"), area - 55);
        QVERIFY(!shown("desktop-pane-resize-handle"));
        save(QStringLiteral("desktop-shell-ai-collapsed"));

        // Collapsing the main pane opens the AI pane again: never both collapsed.
        click("desktop-main-pane-collapse-button");
        QTRY_COMPARE(widthOf("desktop-main-pane-drag-content"), 55.0);
        QVERIFY(shown("desktop-collapsed-main-pane"));
        QVERIFY(shown("desktop-ai-rail"));
        QCOMPARE(widthOf("desktop-ai-pane-drag-content"), area - 55);
        save(QStringLiteral("desktop-shell-main-collapsed"));

        click("desktop-main-pane-expand-button");
        // The share of 0.6 outlives both collapses: the pane is back at 687.6.
        QTRY_COMPARE(widthOf("desktop-main-pane-drag-content"), 0.6 * (area - 6));
        QVERIFY(shown("desktop-pane-resize-handle"));
        QVERIFY(shown("desktop-main-pane"));
    }

    void splitDrag()
    {
        QVERIFY(load(1440, false));
        // The two panes share 1440 - 288 - 6 = 1146 px, so the main pane starts at 687.6.
        const qreal usable = 1440 - 288 - 6;
        const qreal start = 0.6 * usable;
        const QPoint from = centreOf("desktop-pane-resize-handle");
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, from);
        for (int dx = 20; dx <= 80; dx += 20)
            QTest::mouseMove(m_window.get(), from + QPoint(dx, 0));
        // During the drag only the handle moves.
        QTRY_COMPARE(find("desktop-pane-resize-handle")->x(), start + 80);
        // Both panes keep their width until the button is released, although the handle is already
        // 80 px further on.
        QCOMPARE(widthOf("desktop-main-pane-drag-content"), start);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, from + QPoint(80, 0));
        // Committed without animation: the new width is there at once.
        QCOMPARE(widthOf("desktop-main-pane-drag-content"), start + 80);
        QCOMPARE(find("desktop-pane-resize-handle")->x(), start + 80);

        // Dragging far past the AI minimum stops at it.
        const QPoint again = centreOf("desktop-pane-resize-handle");
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, again);
        // The main pane has 767.6 px now; 300 more would leave the AI pane 78.4. It stops at 360,
        // with 786 for the main pane.
        QTest::mouseMove(m_window.get(), again + QPoint(300, 0));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, again + QPoint(300, 0));
        QCOMPARE(widthOf("desktop-ai-pane-drag-content"), 360.0);

        // A double click goes back to 0.6.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, centreOf("desktop-pane-resize-handle"));
        QTRY_COMPARE(widthOf("desktop-main-pane-drag-content"), start);
    }

    void sidebarCollapse()
    {
        QVERIFY(load(1440, false));
        // The count comes from a fetch that load() has started, so it is polled.
        QTRY_COMPARE(m_home->badge()->count(), 2);
        // Each navigation button has a badge of the same name, so the search starts at the button.
        // Button 2 has one too, which has to stay hidden.
        auto *badge = findIn(find("desktop-nav-3"), "desktop-workbench-generating-badge");
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->property("count").toInt(), 2);
        QVERIFY(!findIn(find("desktop-nav-2"), "desktop-workbench-generating-badge")->isVisible());
        click("desktop-sidebar-collapse-button");
        QTRY_VERIFY(shown("desktop-collapsed-sidebar"));
        QTRY_COMPARE(widthOf("desktop-sidebar"), 55.0);
        // The panes share the width that the sidebar gave up: 0.6 * (1440 - 55 - 6) = 827.4.
        QTRY_COMPARE(widthOf("desktop-main-pane-drag-content"), 0.6 * (1440 - 55 - 6));
        QVERIFY(findIn(find("desktop-collapsed-nav-3"), "desktop-collapsed-workbench-generating-dot")->isVisible());
        QVERIFY(!findIn(find("desktop-collapsed-nav-3"), "desktop-collapsed-workbench-recommendation-dot")->isVisible());
        QVERIFY(!findIn(find("desktop-collapsed-nav-2"), "desktop-collapsed-workbench-generating-dot")->isVisible());
        QVERIFY(!find("desktop-collapsed-nav-1"));
        save(QStringLiteral("desktop-shell-sidebar-collapsed"));

        // Created just before the click, so the list below holds this one selection and nothing
        // from the start of the scene.
        QSignalSpy tabs(navigator(), &HomeTabNavigator::tabSelected);
        click("desktop-collapsed-nav-2");
        QCOMPARE(tabsOf(tabs), QList<int>{2});
        QCOMPARE(navigator()->currentTabIndex(), 2);
        QTRY_VERIFY(find("desktop-collapsed-nav-2")->property("selected").toBool());

        // Expanding keeps the rail until the column reaches 288.
        click("desktop-sidebar-expand-button");
        // Past 60 the sidebar has left its collapsed width of 55 and is on its way to 288.
        QTRY_VERIFY(widthOf("desktop-sidebar") > 60);
        // On a slow machine the animation may already be over at this point, so the rail is
        // checked only while the column is still growing.
        if (widthOf("desktop-sidebar") < 288)
            QVERIFY(shown("desktop-collapsed-sidebar"));
        QTRY_VERIFY(shown("desktop-sidebar-content"));
        QCOMPARE(widthOf("desktop-sidebar"), 288.0);
    }

    void aiTabRestoresMainPane()
    {
        QVERIFY(load(1440, false));
        // Tab 3 is selected first so that there is a tab to return to; the AI tab is not one that
        // the split layout keeps in the main pane.
        navigator()->selectTab(3);
        navigator()->selectTab(1);
        // Connected after both selections, so it records only the one that the shell makes by
        // itself.
        QSignalSpy tabs(navigator(), &HomeTabNavigator::tabSelected);
        // The AI tab is the AI pane here: the main pane goes back to tab 3.
        QVERIFY(shown("desktop-main-pane-width-animation"));
        QTRY_COMPARE(tabsOf(tabs), QList<int>{3});
        QCOMPARE(navigator()->currentTabIndex(), 3);
        QVERIFY(shown("desktop-content-pane-width-animation"));

        // Below 1280 the AI tab stays in the main pane, with an AI button in the sidebar.
        QVERIFY(load(1100, false));
        navigator()->selectTab(1);
        QSignalSpy none(navigator(), &HomeTabNavigator::tabSelected);
        // Time for a switch back that should not come; without it the empty list would prove
        // nothing.
        QTest::qWait(50);
        QCOMPARE(tabsOf(none), QList<int>{});
        QVERIFY(shown("desktop-nav-1"));
        QCOMPARE(find("desktop-view-title")->property("text").toString(), QStringLiteral("AI"));
    }

    // Switching between the split and the single layout inserts or removes the
    // AI button; the other buttons are the same items as before.
    void layoutSwitchKeepsSidebarButtons()
    {
        QVERIFY(load(1440, false));
        // The buttons come from this model, and the spies on it show how a change of layout
        // reaches them.
        auto *entries = shell()->property("layoutState").value<DesktopShellState *>()->sidebarEntries();
        QSignalSpy reset(entries, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(entries, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(entries, &QAbstractItemModel::rowsRemoved);
        QQuickItem *feedButton = find("desktop-nav-0");
        QVERIFY(feedButton);
        QVERIFY(!find("desktop-nav-1"));

        resize(1100);
        QTRY_VERIFY(shown("desktop-nav-1"));
        // The same pointer means that the delegate was kept, not made again under the same name.
        QCOMPARE(find("desktop-nav-0"), feedButton);
        QCOMPARE(inserted.count(), 1);
        resize(1440);
        QTRY_VERIFY(!find("desktop-nav-1"));
        QCOMPARE(find("desktop-nav-0"), feedButton);
        QVERIFY(shown("desktop-nav-3"));
        QCOMPARE(removed.count(), 1);
        // A reset would make the view build all its buttons anew, so the model may only insert and
        // remove the one row.
        QCOMPARE(reset.count(), 0);
    }

    void categories()
    {
        QVERIFY(load(1440, false));
        // A QCoro task runs at once up to its first wait, so the request is already out when the
        // next line replies to it. Only then is the task awaited; the other way round it would
        // wait for a reply that never comes.
        QCoro::Task<void> loading = m_categoryTabs->loadInitial();
        // The JSON library turns a list of pairs that start with a string into an object, so
        // "data" becomes an array of two objects, each with a key and a label.
        m_feed.replyLast(Json{{"state", 1}, {"data", {{{"key", "all"}, {"label", "全部"}}, {{"key", "news"}, {"label", "资讯"}}}}});
        QCoro::waitFor(std::move(loading));
        // A freshly loaded generation selects its first tab and tells the home screen.
        QCOMPARE(m_scene->property("categoryRequests").toList(), QVariantList{"all"});
        QTRY_VERIFY(shown("desktop-home-news-option"));
        // Before the row is laid out this option still sits at x = 0 on top of the first one, and
        // a click could hit the wrong tab.
        QTRY_VERIFY(find("desktop-home-news-option")->x() > 0); // the row is laid out
        click("desktop-home-news-option");
        QCOMPARE(m_scene->property("categoryRequests").toList(), (QVariantList{"all", "news"}));
        // The shell's own selection has to follow the click too, not just the request that went to
        // the scene.
        QCOMPARE(shell()->property("categorySelection").value<FeedCategorySelection *>()->selectedCategoryKey(),
                 QStringLiteral("news"));
    }
};

TVR_TEST_MAIN(TstDesktopShell)
#include "tst_desktop_shell.moc"
