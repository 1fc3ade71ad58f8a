#pragma once

#include "views_models/home/home_tab_table.h"
#include "views_models/market/stock_context.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace tvr {

class AppNavigation;
class WorkbenchOutputRepository;

// The state of the home screen shared by its mobile and desktop layouts: the
// tab table of the signed-in user, the current tab and its pager page, the
// tabs whose pages exist, a tab change in progress, the deliverables badge
// with its 5-second poll, and the operations the shells' buttons call.
//
// The mobile pager reports its position (pagerAttached, pagerPosition) and
// carries out the animations and jumps this object asks for.
class HomeViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::StockContext *stockContext READ stockContext WRITE setStockContext NOTIFY stockContextChanged)
    Q_PROPERTY(QObject *navigation READ navigationObject WRITE setNavigationObject NOTIFY navigationObjectChanged)
    Q_PROPERTY(int initialIndex READ initialIndex WRITE setInitialIndex NOTIFY initialIndexChanged)
    Q_PROPERTY(qreal layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutWidthChanged)
    Q_PROPERTY(int generatingCountIntervalMs READ generatingCountIntervalMs WRITE setGeneratingCountIntervalMs
                   NOTIFY generatingCountIntervalChanged)

    // The visible tabs in page order: maps with key (path segment), title,
    // icon, selectedIcon, section and tabIndex (both the tab index), pageIndex
    // and location.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY tabsChanged)
    Q_PROPERTY(bool isResearchAssistant READ isResearchAssistant NOTIFY tabsChanged)

    Q_PROPERTY(int currentTabIndex READ currentTabIndex NOTIFY navigationStateChanged)
    Q_PROPERTY(int currentPageIndex READ currentPageIndex NOTIFY navigationStateChanged)
    Q_PROPERTY(QVariantList visitedTabs READ visitedTabs NOTIFY navigationStateChanged)
    // Tabs whose pages the pager builds: visited, or within one tab index of the current tab.
    Q_PROPERTY(QVariantList builtTabs READ builtTabs NOTIFY navigationStateChanged)
    // Pages of a tab change under way in the pager; -1 when none.
    Q_PROPERTY(int navTransitionFromPage READ navTransitionFromPage NOTIFY navigationStateChanged)
    Q_PROPERTY(int navTransitionTargetPage READ navTransitionTargetPage NOTIFY navigationStateChanged)

    Q_PROPERTY(bool pagerAttached READ pagerAttached WRITE setPagerAttached NOTIFY pagerChanged)
    Q_PROPERTY(qreal pagerPosition READ pagerPosition WRITE setPagerPosition NOTIFY pagerChanged)
    // Where the navigation highlight stands: the pager's position while it is
    // attached and measured, else the current tab's page.
    Q_PROPERTY(qreal visualPage READ visualPage NOTIFY visualPageChanged)

    Q_PROPERTY(int generatingCount READ generatingCount NOTIFY generatingCountChanged)
    Q_PROPERTY(bool showWorkbenchDot READ showWorkbenchDot NOTIFY showWorkbenchDotChanged)
    Q_PROPERTY(QVariantMap stockHeader READ stockHeader NOTIFY stockHeaderChanged)
    Q_PROPERTY(QString mainPaneStockCode READ mainPaneStockCode NOTIFY mainPaneStockCodeChanged)
    Q_PROPERTY(QString activeAssistantAgentId READ activeAssistantAgentId NOTIFY activeAssistantAgentIdChanged)

public:
    static constexpr std::chrono::milliseconds kGeneratingCountInterval{5000};
    static constexpr int kAdjacentAnimationMs = 180;
    static constexpr qreal kDesktopWidth = 1024;
    static constexpr qreal kSplitWidth = 1280;
    static constexpr int kWorkbenchTab = 3;

    // For QML: call initialize() once the properties are set.
    explicit HomeViewModel(QObject *parent = nullptr);
    // For tests: a repository of their own.
    explicit HomeViewModel(std::shared_ptr<WorkbenchOutputRepository> repository, QObject *parent = nullptr);
    ~HomeViewModel() override;

    StockContext *stockContext() const { return m_stockContext; }
    void setStockContext(StockContext *context);
    QObject *navigationObject() const { return m_navigationObject; }
    void setNavigationObject(QObject *navigation);
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }
    int initialIndex() const { return m_initialIndex; }
    void setInitialIndex(int index);
    qreal layoutWidth() const { return m_layoutWidth; }
    void setLayoutWidth(qreal width);
    int generatingCountIntervalMs() const { return m_generatingCountIntervalMs; }
    void setGeneratingCountIntervalMs(int ms);

    // The current user's table, chosen afresh on every call.
    HomeTabTable table() const { return HomeTabTable::current(); }
    QVariantList tabs() const;
    int pageCount() const { return table().pageCount(); }
    bool isResearchAssistant() const { return table().isResearchAssistant(); }

    int currentTabIndex() const { return m_navIndex; }
    int currentPageIndex() const { return table().pageIndexForTab(m_navIndex); }
    QVariantList visitedTabs() const;
    QVariantList builtTabs() const;
    bool isTabBuilt(int tab) const;
    int navTransitionFromPage() const { return m_transitionFrom.value_or(-1); }
    int navTransitionTargetPage() const { return m_transitionTarget.value_or(-1); }

    bool pagerAttached() const { return m_pagerAttached; }
    void setPagerAttached(bool attached);
    qreal pagerPosition() const { return m_pagerPosition; }
    void setPagerPosition(qreal position);
    qreal visualPage() const;

    int generatingCount() const { return m_generatingCount; }
    bool showWorkbenchDot() const { return m_showWorkbenchDot; }
    QVariantMap stockHeader() const;
    QString mainPaneStockCode() const { return m_mainPaneStockCode.value_or(QString()); }
    QString activeAssistantAgentId() const { return m_activeAssistantAgentId; }
    bool isRefreshingGeneratingCount() const { return m_isRefreshingGeneratingCount; }
    bool isDisposed() const { return m_disposed; }

    // Reads the session, positions on the initial tab, loads the badge and
    // starts its poll. Runs once.
    Q_INVOKABLE void initialize();
    // Stops the poll and every listener; late replies change nothing.
    Q_INVOKABLE void dispose();

    // The one way code changes the current tab.
    Q_INVOKABLE void selectTab(int tabIndex, bool updateLocation = true);
    Q_INVOKABLE void selectAdjacentTab(int tabIndex, int delta);
    // The pager reports the page it passed while moving.
    Q_INVOKABLE void handleNavPageChanged(int page);
    // The pager's animation of `serial` ended (completed or interrupted).
    Q_INVOKABLE void completeNavigationAnimation(int serial);
    // A frame after a jump to `page`; the pager is there again if it drifted.
    Q_INVOKABLE void completeNavigationJump(int page);

    Q_INVOKABLE int pageIndexForTab(int tabIndex) const { return table().pageIndexForTab(tabIndex); }
    Q_INVOKABLE int tabIndexForPage(int page) const { return table().tabIndexForPage(page); }

    // How much the navigation item at page `index` is the current one (0 … 1)
    // with the highlight at `page`; from/target are the pages of a tab change
    // under way, -1 when none.
    Q_INVOKABLE static qreal itemProgress(int index, qreal page, int fromPage, int targetPage);
    // The page a released swipe of the tab pager settles on (HomeNavPagePhysics).
    Q_INVOKABLE int settlePage(qreal position, qreal dragDistance, qreal velocity) const;
    // The mobile top bar's buttons of a tab: maps with glyph, codePoint, label
    // and action (the name of the operation to call).
    Q_INVOKABLE static QVariantList topBarActions(int tabIndex);

    // The deliverables badge: one request at a time, a call meanwhile runs once more afterwards.
    Q_INVOKABLE void refreshGeneratingCount();
    // The selected assistant changed (from the session or the desktop picker).
    Q_INVOKABLE void handleAssistantChanged(const QString &agentId);

    // Operations of the shells' buttons.
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void openStockSearch();
    Q_INVOKABLE void openStockDetail();
    Q_INVOKABLE void closeMainPaneStockDetail();
    Q_INVOKABLE void openComparableCompanies();
    Q_INVOKABLE void openSubscriptionSettings();
    Q_INVOKABLE void openNewConversation();
    Q_INVOKABLE void openConversationHistory();
    Q_INVOKABLE void openSourceSearch();
    Q_INVOKABLE void triggerTopBarAction(const QString &action);

    // The running poll's count refresh, for tests.
    QCoro::Task<void> runGeneratingCountRefresh();

Q_SIGNALS:
    void stockContextChanged();
    void navigationObjectChanged();
    void initialIndexChanged();
    void layoutWidthChanged();
    void generatingCountIntervalChanged();
    void tabsChanged();
    void navigationStateChanged();
    void pagerChanged();
    void visualPageChanged();
    void generatingCountChanged();
    void showWorkbenchDotChanged();
    void stockHeaderChanged();
    void mainPaneStockCodeChanged();
    void activeAssistantAgentIdChanged();

    // The user changed the tab (the location follows it).
    void sectionChanged(int tabIndex);
    // For the pager: animate to a page over `durationMs`, or jump there.
    void pagerAnimateRequested(int page, int serial, int durationMs);
    void pagerJumpRequested(int page);
    // Operations whose pages belong to later features.
    void sourceSearchRequested();
    void newConversationRequested();

private:
    void handleStockContextChanged();
    void handleSessionChanged();
    void markNavRangeVisited(int tab);
    void setGeneratingCount(int count);
    void setShowWorkbenchDot(bool show);
    QString boundStockCode() const;
    QCoro::Task<void> runOpenProfile();
    QCoro::Task<void> runOpenStockSearch();
    QCoro::Task<void> runOpenStockDetail(QString code);

    std::shared_ptr<WorkbenchOutputRepository> m_workbenchOutputRepository;
    QPointer<StockContext> m_stockContext;
    QPointer<QObject> m_navigationObject;
    AppNavigation *m_navigation = nullptr;
    QTimer *m_generatingCountTimer = nullptr;
    int m_generatingCountIntervalMs = int(kGeneratingCountInterval.count());
    qreal m_layoutWidth = 0;

    bool m_initialized = false;
    bool m_disposed = false;
    int m_initialIndex = 0;
    int m_navIndex = 0;
    QSet<int> m_visitedNavIndexes;
    std::optional<int> m_transitionFrom;
    std::optional<int> m_transitionTarget;
    int m_navAnimationSerial = 0;
    bool m_pagerAttached = false;
    qreal m_pagerPosition = 0;
    qreal m_lastVisualPage = 0;

    bool m_isRefreshingGeneratingCount = false;
    bool m_generatingCountRefreshPending = false;
    int m_generatingCountRequestSerial = 0;
    int m_generatingCount = 0;
    bool m_showWorkbenchDot = false;

    QString m_lastHandledStockCode;
    std::optional<QString> m_mainPaneStockCode;
    QString m_activeAssistantAgentId;
    bool m_lastResearchAssistant = false;
};

} // namespace tvr
