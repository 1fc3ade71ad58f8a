#include "views_models/home/home_view_model.h"

#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "data/repositories/api_workbench_output_repository.h"
#include "data/services/workbench_output_service.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "views_models/home/home_nav_page_physics.h"
#include "views_models/market/stock_context.h"
#include "views_models/home/stock_header_info.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {
const QString kNotBound = QStringLiteral("当前账号未绑定公司");
const QString kSwitched = QStringLiteral("已切换关联股票");

QVariantMap topBarAction(const QString &glyph, const char *label, const char *action)
{
    return {{QStringLiteral("glyph"), glyph},
            {QStringLiteral("codePoint"), int(glyph.at(0).unicode())},
            {QStringLiteral("label"), QString::fromUtf8(label)},
            {QStringLiteral("action"), QString::fromLatin1(action)}};
}

QVariantList toSortedList(const QSet<int> &set)
{
    QList<int> values(set.begin(), set.end());
    std::sort(values.begin(), values.end());
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}
} // namespace

HomeViewModel::HomeViewModel(QObject *parent)
    : HomeViewModel(nullptr, parent)
{
}

HomeViewModel::HomeViewModel(std::shared_ptr<WorkbenchOutputRepository> repository, QObject *parent)
    : QObject(parent)
    , m_workbenchOutputRepository(std::move(repository))
{
    m_generatingCountTimer = new QTimer(this);
    connect(m_generatingCountTimer, &QTimer::timeout, this, &HomeViewModel::refreshGeneratingCount);
}

HomeViewModel::~HomeViewModel()
{
    dispose();
}

void HomeViewModel::setStockContext(StockContext *context)
{
    if (m_stockContext == context)
        return;
    if (m_stockContext)
        disconnect(m_stockContext, nullptr, this, nullptr);
    m_stockContext = context;
    if (m_initialized && m_stockContext && !m_disposed) {
        connect(m_stockContext, &StockContext::changed, this, &HomeViewModel::handleStockContextChanged);
        handleStockContextChanged();
    }
    emit stockContextChanged();
    emit stockHeaderChanged();
}

void HomeViewModel::setNavigationObject(QObject *navigation)
{
    if (m_navigationObject == navigation)
        return;
    m_navigationObject = navigation;
    m_navigation = dynamic_cast<AppNavigation *>(navigation);
    emit navigationObjectChanged();
}

void HomeViewModel::setInitialIndex(int index)
{
    if (m_initialIndex == index)
        return;
    m_initialIndex = index;
    emit initialIndexChanged();
    if (!m_initialized || m_disposed)
        return;
    // A new location for the screen that already shows: select without telling the location back.
    const int normalized = table().normalizedIndex(index);
    if (normalized != m_navIndex)
        selectTab(normalized, false);
}

void HomeViewModel::setLayoutWidth(qreal width)
{
    if (qFuzzyCompare(m_layoutWidth, width))
        return;
    m_layoutWidth = width;
    emit layoutWidthChanged();
}

void HomeViewModel::setGeneratingCountIntervalMs(int ms)
{
    ms = std::max(1, ms);
    if (m_generatingCountIntervalMs == ms)
        return;
    m_generatingCountIntervalMs = ms;
    m_generatingCountTimer->setInterval(ms);
    emit generatingCountIntervalChanged();
}

QVariantList HomeViewModel::tabs() const
{
    QVariantList list;
    const HomeTabTable current = table();
    int page = 0;
    for (const HomeNavItem &item : current.visibleEntries()) {
        list.append(QVariantMap{{QStringLiteral("key"), item.key},
                                {QStringLiteral("title"), item.label},
                                {QStringLiteral("icon"), item.icon},
                                {QStringLiteral("selectedIcon"), item.selectedIcon},
                                {QStringLiteral("section"), item.tabIndex},
                                {QStringLiteral("tabIndex"), item.tabIndex},
                                {QStringLiteral("pageIndex"), page++},
                                {QStringLiteral("location"), QStringLiteral("/app/") + item.key}});
    }
    return list;
}

QVariantList HomeViewModel::visitedTabs() const
{
    return toSortedList(m_visitedNavIndexes);
}

bool HomeViewModel::isTabBuilt(int tab) const
{
    return m_visitedNavIndexes.contains(tab) || std::abs(tab - m_navIndex) <= 1;
}

QVariantList HomeViewModel::builtTabs() const
{
    QSet<int> built;
    const HomeTabTable current = table();
    for (const HomeNavItem &item : current.items()) {
        if (isTabBuilt(item.tabIndex))
            built.insert(item.tabIndex);
    }
    return toSortedList(built);
}

void HomeViewModel::setPagerAttached(bool attached)
{
    if (m_pagerAttached == attached)
        return;
    m_pagerAttached = attached;
    emit pagerChanged();
    emit visualPageChanged();
}

void HomeViewModel::setPagerPosition(qreal position)
{
    if (m_pagerPosition == position)
        return;
    m_pagerPosition = position;
    emit pagerChanged();
    if (m_pagerAttached)
        emit visualPageChanged();
}

qreal HomeViewModel::visualPage() const
{
    if (m_pagerAttached && std::isfinite(m_pagerPosition))
        return m_pagerPosition;
    return currentPageIndex();
}

QVariantMap HomeViewModel::stockHeader() const
{
    return StockHeaderInfo::from(m_stockContext).toMap();
}

QString HomeViewModel::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

void HomeViewModel::initialize()
{
    if (m_initialized || m_disposed)
        return;
    m_initialized = true;

    m_activeAssistantAgentId = AuthManager::agentId();
    m_lastResearchAssistant = AuthManager::isInvestmentResearchAssistant();
    connect(AuthManager::notifier(), &AuthManager::agentIdChanged, this,
            [this] { handleAssistantChanged(AuthManager::agentId()); });
    connect(AuthManager::notifier(), &AuthManager::sessionChanged, this, &HomeViewModel::handleSessionChanged);

    const HomeTabTable current = table();
    m_navIndex = current.normalizedIndex(m_initialIndex);
    m_visitedNavIndexes = {m_navIndex};
    markNavRangeVisited(m_navIndex);

    if (m_stockContext)
        connect(m_stockContext, &StockContext::changed, this, &HomeViewModel::handleStockContextChanged);
    m_lastHandledStockCode = boundStockCode();

    if (!m_workbenchOutputRepository)
        m_workbenchOutputRepository =
            std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>());

    emit tabsChanged();
    emit navigationStateChanged();
    emit visualPageChanged();
    emit activeAssistantAgentIdChanged();
    emit stockHeaderChanged();

    refreshGeneratingCount();
    m_generatingCountTimer->setInterval(m_generatingCountIntervalMs);
    m_generatingCountTimer->start();
}

void HomeViewModel::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_generatingCountTimer->stop();
    m_generatingCountRefreshPending = false;
    disconnect(AuthManager::notifier(), nullptr, this, nullptr);
    if (m_stockContext)
        disconnect(m_stockContext, nullptr, this, nullptr);
}

void HomeViewModel::markNavRangeVisited(int tab)
{
    m_visitedNavIndexes.unite(table().navRange(tab));
}

void HomeViewModel::selectTab(int tabIndex, bool updateLocation)
{
    if (m_disposed)
        return;
    const HomeTabTable current = table();
    if (tabIndex < 0 || tabIndex >= current.size())
        return;
    int t = tabIndex;
    if (!current.items().at(t).visible)
        t = current.normalizedIndex(t);

    if (t == kWorkbenchTab) {
        refreshGeneratingCount();
        setShowWorkbenchDot(false);
    }

    const int target = current.pageIndexForTab(t);
    const int from = m_pagerAttached
        ? std::clamp(int(std::lround(m_pagerPosition)), 0, std::max(0, current.pageCount() - 1))
        : current.pageIndexForTab(m_navIndex);
    if (t == m_navIndex && target == from && !m_transitionTarget)
        return;

    m_navIndex = t;
    markNavRangeVisited(t);
    if (m_pagerAttached && from != target) {
        m_transitionFrom = from;
        m_transitionTarget = target;
    } else {
        m_transitionFrom.reset();
        m_transitionTarget.reset();
    }
    emit navigationStateChanged();
    emit visualPageChanged();
    if (updateLocation)
        emit sectionChanged(t);

    if (!m_pagerAttached || from == target)
        return;
    if (std::abs(from - target) == 1) {
        emit pagerAnimateRequested(target, ++m_navAnimationSerial, kAdjacentAnimationMs);
    } else {
        // The jump also ends a running animation, whose completion must not undo it.
        ++m_navAnimationSerial;
        // The pager jumps and reports back a frame later (completeNavigationJump).
        emit pagerJumpRequested(target);
    }
}

void HomeViewModel::selectAdjacentTab(int tabIndex, int delta)
{
    const HomeTabTable current = table();
    const QList<HomeNavItem> &entries = current.visibleEntries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).tabIndex != tabIndex)
            continue;
        const int next = i + delta;
        if (next >= 0 && next < entries.size())
            selectTab(entries.at(next).tabIndex, true);
        return;
    }
}

void HomeViewModel::handleNavPageChanged(int page)
{
    if (m_disposed)
        return;
    const int t = table().tabIndexForPage(page);
    if (t == m_navIndex && m_visitedNavIndexes.contains(t))
        return;
    m_navIndex = t;
    markNavRangeVisited(t);
    emit navigationStateChanged();
    emit visualPageChanged();
    emit sectionChanged(t);
}

void HomeViewModel::completeNavigationAnimation(int serial)
{
    // A later change overtook this animation.
    if (m_disposed || serial != m_navAnimationSerial)
        return;
    const HomeTabTable current = table();
    const int fallback = m_transitionTarget.value_or(current.pageIndexForTab(m_navIndex));
    const int page = m_pagerAttached && std::isfinite(m_pagerPosition) ? int(std::lround(m_pagerPosition)) : fallback;
    const int clamped = std::clamp(page, 0, std::max(0, current.pageCount() - 1));
    m_navIndex = current.tabIndexForPage(clamped);
    markNavRangeVisited(m_navIndex);
    m_transitionFrom.reset();
    m_transitionTarget.reset();
    emit navigationStateChanged();
    emit visualPageChanged();
}

void HomeViewModel::completeNavigationJump(int page)
{
    if (m_disposed || m_transitionTarget != page)
        return;
    m_transitionFrom.reset();
    m_transitionTarget.reset();
    emit navigationStateChanged();
}

qreal HomeViewModel::itemProgress(int index, qreal page, int fromPage, int targetPage)
{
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
    return std::clamp(1 - std::abs(page - index), 0.0, 1.0);
}

int HomeViewModel::settlePage(qreal position, qreal dragDistance, qreal velocity) const
{
    return HomeNavPagePhysics::settlePage(position, dragDistance, velocity, pageCount());
}

QVariantList HomeViewModel::topBarActions(int tabIndex)
{
    const QString flag = QStringLiteral("\ue16e");     // outlined_flag
    const QString bell = QStringLiteral("\ue7f5");     // notifications_none
    const QString newChat = QStringLiteral("\ue266");  // add_comment
    const QString history = QStringLiteral("\ue889");  // history
    const QString search = QStringLiteral("\ue8b6");   // search
    switch (tabIndex) {
    case 0:
        return {topBarAction(flag, "可比公司管理", "comparableCompanies"),
                topBarAction(bell, "订阅通知", "subscriptionSettings")};
    case 1:
        return {topBarAction(newChat, "新建对话", "newConversation"),
                topBarAction(history, "历史对话", "conversationHistory")};
    case 2:
        return {topBarAction(search, "搜索新来源", "sourceSearch")};
    default:
        return {topBarAction(bell, "订阅通知", "subscriptionSettings")};
    }
}

void HomeViewModel::triggerTopBarAction(const QString &action)
{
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

void HomeViewModel::setGeneratingCount(int count)
{
    if (m_generatingCount == count)
        return;
    m_generatingCount = count;
    emit generatingCountChanged();
}

void HomeViewModel::setShowWorkbenchDot(bool show)
{
    if (m_showWorkbenchDot == show)
        return;
    m_showWorkbenchDot = show;
    emit showWorkbenchDotChanged();
}

void HomeViewModel::refreshGeneratingCount()
{
    if (m_disposed)
        return;
    runGeneratingCountRefresh();
}

QCoro::Task<void> HomeViewModel::runGeneratingCountRefresh()
{
    if (m_isRefreshingGeneratingCount) {
        m_generatingCountRefreshPending = true;
        co_return;
    }
    const QString code = boundStockCode();
    const int serial = ++m_generatingCountRequestSerial;
    if (code.isEmpty()) {
        setGeneratingCount(0);
        co_return;
    }
    m_isRefreshingGeneratingCount = true;
    const QPointer<HomeViewModel> self(this);
    const std::shared_ptr<WorkbenchOutputRepository> repository = m_workbenchOutputRepository;
    std::optional<int> count;
    try {
        count = co_await repository->fetchGeneratingOutputCount(code);
    } catch (...) {
        // The badge keeps its last count; the poll tries again.
    }
    if (!self || m_disposed)
        co_return;
    // A count asked for another company than the one bound now is stale.
    if (count && serial == m_generatingCountRequestSerial && code == boundStockCode())
        setGeneratingCount(*count);
    if (serial == m_generatingCountRequestSerial)
        m_isRefreshingGeneratingCount = false;
    if (m_generatingCountRefreshPending) {
        m_generatingCountRefreshPending = false;
        refreshGeneratingCount();
    }
}

void HomeViewModel::handleStockContextChanged()
{
    if (m_disposed)
        return;
    emit stockHeaderChanged();
    const QString code = boundStockCode();
    if (code == m_lastHandledStockCode)
        return;
    m_lastHandledStockCode = code;
    if (m_mainPaneStockCode) {
        m_mainPaneStockCode.reset();
        emit mainPaneStockCodeChanged();
    }
    refreshGeneratingCount();
}

void HomeViewModel::handleSessionChanged()
{
    if (m_disposed)
        return;
    const bool researchAssistant = AuthManager::isInvestmentResearchAssistant();
    emit stockHeaderChanged();
    if (researchAssistant == m_lastResearchAssistant)
        return;
    m_lastResearchAssistant = researchAssistant;
    emit tabsChanged();
    // The page order changed under the pager: settle on the first tab of the new table.
    const HomeTabTable current = table();
    m_navIndex = current.normalizedIndex(m_navIndex);
    markNavRangeVisited(m_navIndex);
    m_transitionFrom.reset();
    m_transitionTarget.reset();
    emit navigationStateChanged();
    emit visualPageChanged();
    if (m_pagerAttached)
        emit pagerJumpRequested(current.pageIndexForTab(m_navIndex));
}

void HomeViewModel::handleAssistantChanged(const QString &agentId)
{
    if (m_disposed || agentId == m_activeAssistantAgentId)
        return;
    m_activeAssistantAgentId = agentId;
    emit activeAssistantAgentIdChanged();

    const bool researchAssistant = AuthManager::isInvestmentResearchAssistant();
    const HomeTabTable current = table();
    const int first = current.visibleEntries().isEmpty() ? 0 : current.visibleEntries().first().tabIndex;
    if (researchAssistant != m_lastResearchAssistant) {
        // Another table: the pager's pages are other tabs now, so place it without animation.
        m_lastResearchAssistant = researchAssistant;
        const bool changed = first != m_navIndex;
        m_navIndex = first;
        markNavRangeVisited(first);
        m_transitionFrom.reset();
        m_transitionTarget.reset();
        emit tabsChanged();
        emit navigationStateChanged();
        emit visualPageChanged();
        if (m_pagerAttached)
            emit pagerJumpRequested(current.pageIndexForTab(first));
        if (changed)
            emit sectionChanged(first);
    } else if (first != m_navIndex) {
        selectTab(first);
    }
    refreshGeneratingCount();
}

void HomeViewModel::openProfile()
{
    if (m_navigation && !m_disposed)
        runOpenProfile();
}

QCoro::Task<void> HomeViewModel::runOpenProfile()
{
    const QPointer<HomeViewModel> self(this);
    const QString before = AuthManager::agentId();
    co_await m_navigation->push(AppRouteLocations::profile);
    if (!self || m_disposed)
        co_return;
    if (const QString after = AuthManager::agentId(); after != before)
        handleAssistantChanged(after);
}

void HomeViewModel::openStockSearch()
{
    if (!m_navigation || m_disposed || !m_stockContext || !m_stockContext->canSwitchCompany())
        return;
    runOpenStockSearch();
}

QCoro::Task<void> HomeViewModel::runOpenStockSearch()
{
    const QPointer<HomeViewModel> self(this);
    const QVariant result = co_await m_navigation->push(AppRouteLocations::stockSearch);
    if (!self || m_disposed || !result.toBool())
        co_return;
    if (m_stockContext)
        m_stockContext->syncFromAuth(true, true);
    AppToast::success(kSwitched);
    selectTab(0);
}

void HomeViewModel::openStockDetail()
{
    if (m_disposed)
        return;
    const QString code = boundStockCode();
    if (!isValidStockCode(code)) {
        AppToast::warning(kNotBound);
        return;
    }
    if (m_layoutWidth >= kDesktopWidth) {
        if (m_navIndex != 0)
            selectTab(0);
        m_mainPaneStockCode = code;
        emit mainPaneStockCodeChanged();
        return;
    }
    if (m_navigation)
        runOpenStockDetail(code);
}

QCoro::Task<void> HomeViewModel::runOpenStockDetail(QString code)
{
    const QPointer<HomeViewModel> self(this);
    const QVariant result = co_await m_navigation->push(AppRouteLocations::currentStock(code));
    if (!self || m_disposed)
        co_return;
    if (result.metaType() == QMetaType::fromType<bool>() && result.toBool())
        selectTab(0);
}

void HomeViewModel::closeMainPaneStockDetail()
{
    if (!m_mainPaneStockCode)
        return;
    m_mainPaneStockCode.reset();
    emit mainPaneStockCodeChanged();
}

void HomeViewModel::openComparableCompanies()
{
    if (m_disposed)
        return;
    const QString code = boundStockCode();
    if (code.isEmpty()) {
        AppToast::warning(kNotBound);
        return;
    }
    if (m_navigation)
        m_navigation->push(AppRouteLocations::comparableCompanies(code, m_stockContext->stockName()));
}

void HomeViewModel::openSubscriptionSettings()
{
    if (m_navigation && !m_disposed)
        m_navigation->push(AppRouteLocations::subscriptions);
}

void HomeViewModel::openNewConversation()
{
    if (m_disposed)
        return;
    emit newConversationRequested();
    if (m_navIndex != 1)
        selectTab(1);
}

void HomeViewModel::openConversationHistory()
{
    if (m_navigation && !m_disposed)
        m_navigation->push(AppRouteLocations::conversationHistory);
}

void HomeViewModel::openSourceSearch()
{
    if (!m_disposed)
        emit sourceSearchRequested();
}

} // namespace tvr
