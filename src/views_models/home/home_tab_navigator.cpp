/*
 * Holds the current home tab, the tabs whose pages exist and the tab change in progress, and turns
 * selections into requests to the pager. A selection first updates and publishes this state, then
 * asks the pager to animate or jump; the pager reports back through completeNavigationAnimation()
 * or completeNavigationJump(), which end the transition. Swipes arrive the other way, through
 * handleNavPageChanged(). Navigation works only between start() and stop(), and a stopped
 * navigator cannot be started again.
 */
#include "views_models/home/home_tab_navigator.h"

#include "state/session_profile.h"
#include "views_models/home/home_nav_page_physics.h"

#include <algorithm>
#include <cmath>

namespace tvr {

HomeTabNavigator::HomeTabNavigator(QObject *parent)
    : QObject(parent)
    , m_tabs(new HomeTabListModel(this))
{
}

HomeTabNavigator::~HomeTabNavigator()
{
    stop();
}

void HomeTabNavigator::setSessionProfile(SessionProfile *profile)
{
    m_sessionProfile = profile;
}

HomeTabTable HomeTabNavigator::table() const
{
    // With no profile, or after the profile was destroyed and the QPointer became null, this gives
    // the ordinary user's table.
    return HomeTabTable::forUser(m_sessionProfile && m_sessionProfile->isInvestmentResearchAssistant());
}

void HomeTabNavigator::setInitialIndex(int index)
{
    if (m_initialIndex == index)
        return;
    m_initialIndex = index;
    emit initialIndexChanged();
    if (!m_running)
        return;
    // A new location for the screen that already shows: select without telling the location back.
    const int normalized = table().normalizedIndex(index);
    if (normalized != m_navIndex)
        selectTab(normalized, false);
}

QList<int> HomeTabNavigator::visitedTabs() const
{
    QList<int> tabs(m_visitedNavIndexes.begin(), m_visitedNavIndexes.end());
    std::sort(tabs.begin(), tabs.end());
    return tabs;
}

bool HomeTabNavigator::isTabBuilt(int tab) const
{
    // The distance is in tab indexes, not pages. In the research table with tab 4 current, tab 3
    // counts as built although it is two pages away.
    return m_visitedNavIndexes.contains(tab) || std::abs(tab - m_navIndex) <= 1;
}

void HomeTabNavigator::setPagerAttached(bool attached)
{
    if (m_pagerAttached == attached)
        return;
    m_pagerAttached = attached;
    emit pagerChanged();
    emit visualPageChanged();
}

void HomeTabNavigator::setPagerPosition(qreal position)
{
    if (m_pagerPosition == position)
        return;
    m_pagerPosition = position;
    emit pagerChanged();
    if (m_pagerAttached)
        emit visualPageChanged();
}

qreal HomeTabNavigator::visualPage() const
{
    // A NaN or infinite position, as from a pager without a measured size, must not reach the
    // highlight, so the current tab's page is used instead.
    if (m_pagerAttached && std::isfinite(m_pagerPosition))
        return m_pagerPosition;
    return currentPageIndex();
}

void HomeTabNavigator::start()
{
    if (m_running || m_stopped)
        return;
    m_running = true;
    if (m_sessionProfile) {
        m_activeAssistantAgentId = m_sessionProfile->agentId();
        m_lastResearchAssistant = m_sessionProfile->isInvestmentResearchAssistant();
        connect(m_sessionProfile, &SessionProfile::agentIdChanged, this,
                [this] { handleAssistantChanged(m_sessionProfile->agentId()); });
        connect(m_sessionProfile, &SessionProfile::sessionChanged, this, &HomeTabNavigator::handleSessionChanged);
    }

    m_navIndex = table().normalizedIndex(m_initialIndex);
    // The current tab is entered by itself because navRange() returns an empty set for a tab
    // without a visible entry. Both must be set before refreshTabRows(), which derives each row's
    // built flag from them.
    m_visitedNavIndexes = {m_navIndex};
    markNavRangeVisited(m_navIndex);
    m_tabs->resetItems({});
    refreshTabRows();
    emit tabsChanged();
    emit navigationStateChanged();
    emit visualPageChanged();
    emit activeAssistantAgentIdChanged();
}

void HomeTabNavigator::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_stopped = true;
    if (m_sessionProfile)
        disconnect(m_sessionProfile, nullptr, this, nullptr);
}

void HomeTabNavigator::refreshTabRows()
{
    QList<HomeTabEntry> rows;
    const HomeTabTable current = table();
    int page = 0;
    for (const HomeNavItem &item : current.visibleEntries()) {
        rows.append({item.tabIndex, page++, item.key, item.label, item.icon, item.selectedIcon,
                     isTabBuilt(item.tabIndex), homeTabSectionForKey(item.key)});
    }
    m_tabs->assign(std::move(rows));
}

void HomeTabNavigator::markNavRangeVisited(int tab)
{
    // The set only grows after start(), so a page that was built once stays built when the user
    // moves on.
    m_visitedNavIndexes.unite(table().navRange(tab));
}

void HomeTabNavigator::clearTransition()
{
    m_transitionFrom.reset();
    m_transitionTarget.reset();
}

void HomeTabNavigator::publishNavigation()
{
    refreshTabRows();
    emit navigationStateChanged();
    emit visualPageChanged();
}

void HomeTabNavigator::selectTab(int tabIndex, bool updateLocation)
{
    if (!m_running)
        return;
    const HomeTabTable current = table();
    if (tabIndex < 0 || tabIndex >= current.size())
        return;
    int t = tabIndex;
    // A hidden tab is replaced by the first visible one: tab 0 in the research table becomes tab
    // 4.
    if (!current.items().at(t).visible)
        t = current.normalizedIndex(t);
    // Sent before m_navIndex changes, so a listener that reads currentTabIndex() here still gets
    // the previous tab.
    emit tabSelected(t);

    const int target = current.pageIndexForTab(t);
    // An attached pager may be between pages, so the start is the page it is nearest to, not that
    // of m_navIndex: position 1.6 counts as page 2.
    const int from = m_pagerAttached
        ? std::clamp(int(std::lround(m_pagerPosition)), 0, std::max(0, current.pageCount() - 1))
        : current.pageIndexForTab(m_navIndex);
    // With a transition still open the call goes on even if the pager has already reached the
    // page, so that the transition is cleared below.
    if (t == m_navIndex && target == from && !m_transitionTarget)
        return;

    m_navIndex = t;
    markNavRangeVisited(t);
    if (m_pagerAttached && from != target) {
        m_transitionFrom = from;
        m_transitionTarget = target;
    } else {
        clearTransition();
    }
    // Published before the pager is asked to move, so its handlers already find the new tab and
    // the transition pages.
    publishNavigation();
    if (updateLocation)
        emit sectionChanged(t);

    if (!m_pagerAttached || from == target)
        return;
    // A neighbouring page is animated, for example 0 to 1; a longer way such as 0 to 3 is a jump,
    // without passing the pages between.
    if (std::abs(from - target) == 1) {
        emit pagerAnimateRequested(target, ++m_navAnimationSerial, kAdjacentAnimationMs);
    } else {
        // The jump also ends a running animation, whose completion must not undo it.
        ++m_navAnimationSerial;
        // The pager jumps and reports back a frame later (completeNavigationJump).
        emit pagerJumpRequested(target);
    }
}

void HomeTabNavigator::selectAdjacentTab(int tabIndex, int delta)
{
    const HomeTabTable current = table();
    const QList<HomeNavItem> &entries = current.visibleEntries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).tabIndex != tabIndex)
            continue;
        // The step counts visible pages, not tab indexes: from tab 4 in the research table, +1
        // leads to tab 5 and +2 to tab 3. Past either end nothing happens.
        const int next = i + delta;
        if (next >= 0 && next < entries.size())
            selectTab(entries.at(next).tabIndex, true);
        return;
    }
}

void HomeTabNavigator::handleNavPageChanged(int page)
{
    if (!m_running)
        return;
    const int t = table().tabIndexForPage(page);
    if (t == m_navIndex && m_visitedNavIndexes.contains(t))
        return;
    // The pager has moved already, so no request goes back to it, and tabSelected is not sent as
    // nobody asked for the tab by name.
    m_navIndex = t;
    markNavRangeVisited(t);
    publishNavigation();
    emit sectionChanged(t);
}

void HomeTabNavigator::completeNavigationAnimation(int serial)
{
    // A later change overtook this animation.
    if (!m_running || serial != m_navAnimationSerial)
        return;
    const HomeTabTable current = table();
    const int fallback = m_transitionTarget.value_or(current.pageIndexForTab(m_navIndex));
    // The pager's real position wins over the intended target: an animation to page 2 that was
    // interrupted at 1.4 settles on page 1.
    const int page = m_pagerAttached && std::isfinite(m_pagerPosition) ? int(std::lround(m_pagerPosition)) : fallback;
    const int clamped = std::clamp(page, 0, std::max(0, current.pageCount() - 1));
    m_navIndex = current.tabIndexForPage(clamped);
    markNavRangeVisited(m_navIndex);
    clearTransition();
    publishNavigation();
}

void HomeTabNavigator::completeNavigationJump(int page)
{
    // An empty optional equals no page, so a report that comes after the transition was cleared or
    // replaced by one to another page is ignored.
    if (!m_running || m_transitionTarget != page)
        return;
    clearTransition();
    emit navigationStateChanged();
}

qreal HomeTabNavigator::itemProgress(int index, qreal page, int fromPage, int targetPage)
{
    // During a tab change only its two ends light up. From page 0 to 3 with the highlight at 1.5,
    // e is 0.5, so items 0 and 3 get 0.5 and items 1 and 2 stay at 0.
    if (fromPage >= 0 && targetPage >= 0 && fromPage != targetPage) {
        const qreal distance = std::abs(targetPage - fromPage);
        const qreal travelled = fromPage < targetPage ? page - fromPage : fromPage - page;
        const qreal e = std::clamp(travelled, 0.0, distance) / distance;
        qreal progress = 0;
        if (index == fromPage)
            progress = 1 - e;
        else if (index == targetPage)
            progress = e;
        return std::clamp(progress, 0.0, 1.0);
    }
    // Without a transition the highlight is shared by neighbours: at 1.25, item 1 gets 0.75 and
    // item 2 gets 0.25.
    return std::clamp(1 - std::abs(page - index), 0.0, 1.0);
}

int HomeTabNavigator::settlePage(qreal position, qreal dragDistance, qreal velocity) const
{
    return HomeNavPagePhysics::settlePage(position, dragDistance, velocity, pageCount());
}

void HomeTabNavigator::handleSessionChanged()
{
    if (!m_running)
        return;
    const bool researchAssistant = table().isResearchAssistant();
    // Session changes that keep the same kind of table end here. handleAssistantChanged() shares
    // this flag, so whichever handler runs first deals with the table switch.
    if (researchAssistant == m_lastResearchAssistant)
        return;
    m_lastResearchAssistant = researchAssistant;
    // The page order changed under the pager: settle on the first tab of the new table.
    const HomeTabTable current = table();
    // A tab the new table still shows is kept, though its page may differ: tab 1 moves from page 1
    // to page 3 when the research table comes in.
    m_navIndex = current.normalizedIndex(m_navIndex);
    markNavRangeVisited(m_navIndex);
    clearTransition();
    emit tabsChanged();
    publishNavigation();
    if (m_pagerAttached)
        emit pagerJumpRequested(current.pageIndexForTab(m_navIndex));
}

void HomeTabNavigator::handleAssistantChanged(const QString &agentId)
{
    if (!m_running || agentId == m_activeAssistantAgentId)
        return;
    m_activeAssistantAgentId = agentId;
    emit activeAssistantAgentIdChanged();

    const HomeTabTable current = table();
    const bool researchAssistant = current.isResearchAssistant();
    // Another assistant brings the user back to the first visible page, whichever tab was open.
    const int first = current.visibleEntries().isEmpty() ? 0 : current.visibleEntries().first().tabIndex;
    if (researchAssistant != m_lastResearchAssistant) {
        // Another table: the pager's pages are other tabs now, so place it without animation.
        m_lastResearchAssistant = researchAssistant;
        const bool changed = first != m_navIndex;
        m_navIndex = first;
        markNavRangeVisited(first);
        clearTransition();
        emit tabsChanged();
        publishNavigation();
        if (m_pagerAttached)
            emit pagerJumpRequested(current.pageIndexForTab(first));
        if (changed)
            emit sectionChanged(first);
    } else if (first != m_navIndex) {
        selectTab(first);
    }
    // Sent last, so listeners find the new agent id, table and current tab in place.
    emit assistantChanged();
}

} // namespace tvr
