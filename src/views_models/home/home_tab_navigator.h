#pragma once

#include "views_models/home/home_tab_list_model.h"
#include "views_models/home/home_tab_table.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace tvr {

class SessionProfile;

// Which home tab is current: the tab table of the signed-in user, the current
// tab and its pager page, the tabs whose pages exist and a tab change in
// progress. The mobile pager reports its position (pagerAttached,
// pagerPosition) and carries out the animations and jumps asked of it.
class HomeTabNavigator : public QObject
{
    Q_OBJECT
    // A plain item model to QML: its tooling does not see HomeTabListModel's base through the class template.
    Q_PROPERTY(QAbstractItemModel *tabs READ tabs CONSTANT)
    Q_PROPERTY(int initialIndex READ initialIndex WRITE setInitialIndex NOTIFY initialIndexChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY tabsChanged)
    Q_PROPERTY(bool isResearchAssistant READ isResearchAssistant NOTIFY tabsChanged)
    Q_PROPERTY(int currentTabIndex READ currentTabIndex NOTIFY navigationStateChanged)
    Q_PROPERTY(int currentPageIndex READ currentPageIndex NOTIFY navigationStateChanged)
    // Pages of a tab change under way in the pager; -1 when none.
    Q_PROPERTY(int navTransitionFromPage READ navTransitionFromPage NOTIFY navigationStateChanged)
    Q_PROPERTY(int navTransitionTargetPage READ navTransitionTargetPage NOTIFY navigationStateChanged)
    Q_PROPERTY(bool pagerAttached READ pagerAttached WRITE setPagerAttached NOTIFY pagerChanged)
    Q_PROPERTY(qreal pagerPosition READ pagerPosition WRITE setPagerPosition NOTIFY pagerChanged)
    // Where the navigation highlight stands: the pager's position while it is
    // attached and measured, else the current tab's page.
    Q_PROPERTY(qreal visualPage READ visualPage NOTIFY visualPageChanged)
    Q_PROPERTY(QString activeAssistantAgentId READ activeAssistantAgentId NOTIFY activeAssistantAgentIdChanged)

public:
    static constexpr int kAdjacentAnimationMs = 180;

    explicit HomeTabNavigator(QObject *parent = nullptr);
    ~HomeTabNavigator() override;

    HomeTabListModel *tabs() const { return m_tabs; }
    int initialIndex() const { return m_initialIndex; }
    void setInitialIndex(int index);

    // Whose session the tabs follow; set before start().
    SessionProfile *sessionProfile() const { return m_sessionProfile; }
    void setSessionProfile(SessionProfile *profile);

    // The current user's table, chosen afresh from the selected agent on every call.
    HomeTabTable table() const;
    int pageCount() const { return table().pageCount(); }
    bool isResearchAssistant() const { return table().isResearchAssistant(); }
    int currentTabIndex() const { return m_navIndex; }
    int currentPageIndex() const { return table().pageIndexForTab(m_navIndex); }
    QList<int> visitedTabs() const;
    // Visited, or within one tab index of the current tab.
    bool isTabBuilt(int tab) const;
    int navTransitionFromPage() const { return m_transitionFrom.value_or(-1); }
    int navTransitionTargetPage() const { return m_transitionTarget.value_or(-1); }
    bool pagerAttached() const { return m_pagerAttached; }
    void setPagerAttached(bool attached);
    qreal pagerPosition() const { return m_pagerPosition; }
    void setPagerPosition(qreal position);
    qreal visualPage() const;
    QString activeAssistantAgentId() const { return m_activeAssistantAgentId; }

    // Reads the session, positions on the initial tab and follows the session.
    void start();
    // Late calls change nothing afterwards.
    void stop();
    bool isRunning() const { return m_running; }

    // The one way code changes the current tab.
    Q_INVOKABLE void selectTab(int tabIndex, bool updateLocation = true);
    Q_INVOKABLE void selectAdjacentTab(int tabIndex, int delta);
    // The pager reports the page it passed while moving.
    Q_INVOKABLE void handleNavPageChanged(int page);
    // The pager's animation of `serial` ended (completed or interrupted).
    Q_INVOKABLE void completeNavigationAnimation(int serial);
    // A frame after a jump to `page`; the pager is there again if it drifted.
    Q_INVOKABLE void completeNavigationJump(int page);
    // The selected assistant changed (from the session or the desktop picker).
    Q_INVOKABLE void handleAssistantChanged(const QString &agentId);

    Q_INVOKABLE int pageIndexForTab(int tabIndex) const { return table().pageIndexForTab(tabIndex); }
    Q_INVOKABLE int tabIndexForPage(int page) const { return table().tabIndexForPage(page); }
    // How much the navigation item at page `index` is the current one (0 … 1)
    // with the highlight at `page`; from/target are the pages of a tab change
    // under way, -1 when none.
    Q_INVOKABLE static qreal itemProgress(int index, qreal page, int fromPage, int targetPage);
    // The page a released swipe of the tab pager settles on.
    Q_INVOKABLE int settlePage(qreal position, qreal dragDistance, qreal velocity) const;

signals:
    void initialIndexChanged();
    void tabsChanged();
    void navigationStateChanged();
    void pagerChanged();
    void visualPageChanged();
    void activeAssistantAgentIdChanged();

    // The user changed the tab (the location follows it).
    void sectionChanged(int tabIndex);
    // A tab was asked for, even the current one.
    void tabSelected(int tabIndex);
    // The assistant changed; the tab table may have changed with it.
    void assistantChanged();
    // For the pager: animate to a page over `durationMs`, or jump there.
    void pagerAnimateRequested(int page, int serial, int durationMs);
    void pagerJumpRequested(int page);

private:
    void handleSessionChanged();
    void markNavRangeVisited(int tab);
    // The current tab moved: the tab rows, the highlight and the pager follow.
    void publishNavigation();
    void refreshTabRows();
    void clearTransition();

    HomeTabListModel *m_tabs = nullptr;
    QPointer<SessionProfile> m_sessionProfile;
    bool m_running = false;
    bool m_stopped = false;
    int m_initialIndex = 0;
    int m_navIndex = 0;
    QSet<int> m_visitedNavIndexes;
    std::optional<int> m_transitionFrom;
    std::optional<int> m_transitionTarget;
    int m_navAnimationSerial = 0;
    bool m_pagerAttached = false;
    qreal m_pagerPosition = 0;
    QString m_activeAssistantAgentId;
    bool m_lastResearchAssistant = false;
};

} // namespace tvr
