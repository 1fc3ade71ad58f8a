/*
 * Turns the home screen's buttons into pushed pages, tab changes or signals. Opening a page needs
 * the navigation handed over by start. The profile, stock search and stock detail coroutines wait
 * for the pushed page's result and act on it only if this object is still alive and running. The
 * top bar's list is rebuilt from the navigator's current tab whenever its state changes.
 */
#include "views_models/home/home_actions.h"

#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "navigation/app_navigation.h"
#include "domain/models/knowledge_source.h"
#include "navigation/app_route_locations.h"
#include "views_models/home/home_tab_navigator.h"
#include "state/session_profile.h"
#include "state/stock_context.h"

namespace tvr {

namespace {
const QString kNotBound = QStringLiteral("当前账号未绑定公司");
const QString kSwitched = QStringLiteral("已切换关联股票");
} // namespace

HomeActions::HomeActions(HomeTabNavigator *navigator, QObject *parent)
    : QObject(parent)
    , m_navigator(navigator)
    , m_topBarActions(new TopBarActionListModel(this))
{
    const auto followTab = [this] {
        m_topBarActions->assign(TopBarActionListModel::actionsForTab(m_navigator->currentTabIndex()));
    };
    connect(m_navigator, &HomeTabNavigator::navigationStateChanged, this, followTab);
    // The signal reports later changes only, so the first list is filled by hand.
    followTab();
}

void HomeActions::setLayoutWidth(qreal width)
{
    if (qFuzzyCompare(m_layoutWidth, width))
        return;
    m_layoutWidth = width;
    emit layoutWidthChanged();
}

void HomeActions::start(AppNavigation *navigation, StockContext *stockContext)
{
    m_navigation = navigation;
    m_stockContext = stockContext;
    m_running = true;
}

void HomeActions::stop()
{
    // Clears only the flag; the navigation, the stock context and the main pane's code stay. A
    // coroutine still waiting for its page checks the flag when it resumes.
    m_running = false;
}

QString HomeActions::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

void HomeActions::openProfile()
{
    if (isActive())
        launchTask(runOpenProfile(), QStringLiteral("open profile"));
}

QCoro::Task<void> HomeActions::runOpenProfile()
{
    const auto alive = LatestRequest::ownerGuard(this);
    const QPointer<SessionProfile> profile = m_navigator->sessionProfile();
    // Read before the push, because the id can change while the page is open: "a" before and "b"
    // after passes "b" to the navigator. A profile destroyed meanwhile reads as an empty id.
    const QString before = profile ? profile->agentId() : QString();
    co_await m_navigation->push(AppRouteLocations::profile);
    if (!alive || !m_running)
        co_return;
    // The profile may have switched the assistant.
    if (const QString after = profile ? profile->agentId() : QString(); after != before)
        m_navigator->handleAssistantChanged(after);
}

void HomeActions::openStockSearch()
{
    if (!isActive() || !m_stockContext || !m_stockContext->canSwitchCompany())
        return;
    launchTask(runOpenStockSearch(), QStringLiteral("open stock search"));
}

QCoro::Task<void> HomeActions::runOpenStockSearch()
{
    const auto alive = LatestRequest::ownerGuard(this);
    const QVariant result = co_await m_navigation->push(AppRouteLocations::stockSearch);
    // A page closed without a result gives an invalid QVariant, which converts to false, so
    // nothing is synced or announced.
    if (!alive || !m_running || !result.toBool())
        co_return;
    // Checked again because the context may have been destroyed during the await. The sync is
    // called before the toast and the switch to the first tab.
    if (m_stockContext)
        m_stockContext->syncFromAuth(true, true);
    handleStockSwitched();
}

void HomeActions::handleStockSwitched()
{
    if (!m_running)
        return;
    AppToast::success(kSwitched);
    m_navigator->selectTab(0);
}

void HomeActions::openStockDetail()
{
    if (!m_running)
        return;
    const QString code = boundStockCode();
    // A code that fails this check gets the same warning as an account without a company, and
    // nothing opens.
    if (!isValidStockCode(code)) {
        AppToast::warning(kNotBound);
        return;
    }
    // A width of 1024 shows the detail in the main pane, 1023 pushes a page. The pane needs no
    // navigation, so that is checked only further down.
    if (m_layoutWidth >= kDesktopWidth) {
        if (m_navigator->currentTabIndex() != 0)
            m_navigator->selectTab(0);
        m_mainPaneStockCode = code;
        emit mainPaneStockCodeChanged();
        return;
    }
    if (m_navigation)
        launchTask(runOpenStockDetail(code), QStringLiteral("open stock detail"));
}

// Takes the code by value, so the coroutine frame owns a copy that outlives the caller's string.
QCoro::Task<void> HomeActions::runOpenStockDetail(QString code)
{
    const auto alive = LatestRequest::ownerGuard(this);
    QCoro::Task<QVariant> pushing = m_navigation->push(AppRouteLocations::currentStock(code));
    const QVariant result = co_await std::move(pushing);
    if (!alive || !m_running)
        co_return;
    // The result's exact type decides: a suggestion is passed on, a true bool selects the first
    // tab, and other results are ignored. Without the type check, toBool would also accept values
    // such as a non-empty text.
    if (result.metaType() == QMetaType::fromType<HdyReplySuggestion>())
        emit replySuggestionReturned(result);
    else if (result.metaType() == QMetaType::fromType<bool>() && result.toBool())
        m_navigator->selectTab(0);
}

void HomeActions::closeMainPaneStockDetail()
{
    // Closing a pane that shows no stock sends no change signal.
    if (!m_mainPaneStockCode)
        return;
    m_mainPaneStockCode.reset();
    emit mainPaneStockCodeChanged();
}

void HomeActions::openComparableCompanies()
{
    if (!m_running)
        return;
    const QString code = boundStockCode();
    if (code.isEmpty()) {
        AppToast::warning(kNotBound);
        return;
    }
    // The context is used without a null check because boundStockCode returns a non-empty code
    // only when there is one.
    if (m_navigation)
        launchTask(m_navigation->push(AppRouteLocations::comparableCompanies(code, m_stockContext->stockName())),
                   QStringLiteral("open comparable companies"));
}

void HomeActions::openSubscriptionSettings()
{
    if (isActive())
        launchTask(m_navigation->push(AppRouteLocations::subscriptions), QStringLiteral("open subscriptions"));
}

void HomeActions::openNewConversation()
{
    if (!m_running)
        return;
    // Emitted before the tab changes, so directly connected receivers still find the old tab
    // current.
    emit newConversationRequested();
    if (m_navigator->currentTabIndex() != 1)
        m_navigator->selectTab(1);
}

void HomeActions::startNewConversationInSupportingRail()
{
    if (m_running)
        emit newConversationRequested();
}

void HomeActions::openConversationHistory()
{
    // Refused while an answer is generated, which the chat knows.
    if (m_running)
        emit conversationHistoryRequested();
}

void HomeActions::openSourceSearch()
{
    if (m_running)
        emit sourceSearchRequested();
}

void HomeActions::triggerTopBarAction(const QString &action)
{
    // An action that matches none of these names is ignored. The running check is left to the
    // called methods.
    if (action == QLatin1String("comparableCompanies"))
        openComparableCompanies();
    else if (action == QLatin1String("subscriptionSettings"))
        openSubscriptionSettings();
    else if (action == QLatin1String("newConversation"))
        openNewConversation();
    else if (action == QLatin1String("conversationHistory"))
        openConversationHistory();
    else if (action == QLatin1String("sourceSearch"))
        openSourceSearch();
}

} // namespace tvr
