#include "views_models/feed/feed_list_view_model.h"

#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/feed_repository.h"

#include <algorithm>

namespace tvr {

namespace {

QString folded(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

FeedListViewModel::FeedListViewModel(std::shared_ptr<FeedRepository> repository, QString stockCode, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_stockCode(std::move(stockCode))
{
}

FeedListViewModel::~FeedListViewModel() = default;

// A company change clears these marks, so they always belong to the current company.
bool FeedListViewModel::isPageFetchRunning() const
{
    return m_isLoading || m_isLoadingMore;
}

bool FeedListViewModel::isAnyLoadRunning() const
{
    return m_isLoadingTabs || isPageFetchRunning();
}

void FeedListViewModel::clearPageMarks()
{
    m_isLoading = false;
    m_loadingTab.clear();
    m_isLoadingMore = false;
}

QCoro::Task<void> FeedListViewModel::loadInitial()
{
    QCoro::Task<void> loading = loadTabsAndFirstPage();
    co_await std::move(loading);
}

QCoro::Task<void> FeedListViewModel::loadTabsAndFirstPage()
{
    if (m_isDisposed)
        co_return;
    if (m_stockCode.isEmpty()) {
        m_items.clear();
        m_tabs.clear();
        m_selectedTab.reset();
        m_totalCount = 0;
        m_hasMore = false;
        m_isLoadingTabs = false;
        clearPageMarks();
        m_tabsErrorMessage.reset();
        m_errorMessage = kMissingCompany;
        emit changed();
        co_return;
    }
    if (isAnyLoadRunning()) {
        // The running load drains it when it closes.
        m_hasPendingRefresh = true;
        co_return;
    }

    m_isLoadingTabs = true;
    m_tabsErrorMessage.reset();
    m_errorMessage.reset();
    m_totalCount = 0;
    m_hasMore = true;
    // The current cards stay on screen until the new page replaces them.
    emit changed();

    const auto ticket = m_companyLoads.current();
    const QString stockCode = m_stockCode;
    const auto repository = m_repository;
    std::optional<QList<FeedFilterTab>> tabs;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<FeedFilterTab>> pending = repository->fetchFilterTabs(stockCode);
        tabs = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale load changes nothing, not even its own mark: that belongs to
    // the newer load now, or was cleared by the company change.
    if (!ticket || stockCode != m_stockCode)
        co_return;

    bool hasTabs = false;
    if (tabs) {
        m_tabs = std::move(*tabs);
        if (m_tabs.isEmpty()) {
            m_selectedTab.reset();
            m_items.clear();
            m_totalCount = 0;
            m_hasMore = false;
            emit changed();
        } else {
            selectPendingOrDefaultTab();
            hasTabs = true;
        }
    } else {
        // The old tabs stay; only the cards go.
        m_tabsErrorMessage = userSafeErrorMessage(failure, kLoadFailed);
        m_items.clear();
        m_totalCount = 0;
        m_hasMore = false;
        emit changed();
    }

    m_isLoadingTabs = false;
    emit changed();

    if (hasTabs) {
        QCoro::Task<void> firstPage = fetch(PageKind::First, std::nullopt);
        co_await std::move(firstPage);
    } else {
        QCoro::Task<void> draining = drainPendingRefresh();
        co_await std::move(draining);
    }
}

QCoro::Task<void> FeedListViewModel::fetch(PageKind kind, std::optional<QString> tabOverride)
{
    if (m_isDisposed)
        co_return;
    if (m_stockCode.isEmpty()) {
        m_items.clear();
        m_totalCount = 0;
        m_hasMore = false;
        clearPageMarks();
        m_errorMessage = kMissingCompany;
        emit changed();
        co_return;
    }
    const bool firstPage = kind == PageKind::First;
    // A first-page fetch always starts (and overtakes whatever runs); a next
    // page waits for nothing and is simply dropped.
    if (!firstPage && (isPageFetchRunning() || !m_hasMore))
        co_return;

    const QString tab = requestValueForOverride(tabOverride);
    // A next page belongs to the first page it follows; a new first page makes both stale.
    const auto pageTicket = firstPage ? m_firstPages.start() : m_firstPages.current();
    const auto companyTicket = m_companyLoads.current();
    if (firstPage) {
        m_loadingTab = tab;
        m_totalCount = 0;
        m_hasMore = true;
        m_errorMessage.reset();
        m_isLoading = true;
        m_isLoadingMore = false;
    } else {
        m_isLoadingMore = true;
    }
    emit changed();

    const QString stockCode = m_stockCode;
    const auto repository = m_repository;
    std::optional<FeedPage> page;
    std::exception_ptr failure;
    try {
        QCoro::Task<FeedPage> pending = repository->fetchFeedCards(stockCode, tab);
        page = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!companyTicket || !pageTicket || stockCode != m_stockCode)
        co_return;

    if (page) {
        if (firstPage)
            m_items = page->items;
        else
            m_items.append(page->items);
        m_totalCount = page->count;
        // The reply's own has-more flag is not trusted: the count decides.
        m_hasMore = m_totalCount > 0 && m_items.size() < m_totalCount && !page->items.isEmpty();
    } else {
        m_errorMessage = userSafeErrorMessage(failure, kLoadFailed);
        // A failed next page keeps the cards, so a later one can try again.
        if (firstPage)
            m_items.clear();
    }

    clearPageMarks();
    emit changed();

    QCoro::Task<void> draining = drainPendingRefresh();
    co_await std::move(draining);
}

// Called right after a current load closes, so it belongs to the current company.
QCoro::Task<void> FeedListViewModel::drainPendingRefresh()
{
    if (m_isDisposed || !m_hasPendingRefresh)
        co_return;
    // Another load of this company still runs: its closing step drains.
    if (isAnyLoadRunning())
        co_return;
    m_hasPendingRefresh = false;
    QCoro::Task<void> reloading = loadTabsAndFirstPage();
    co_await std::move(reloading);
}

QCoro::Task<void> FeedListViewModel::refresh()
{
    if (m_isDisposed)
        co_return;
    if (isAnyLoadRunning()) {
        m_hasPendingRefresh = true;
        co_return;
    }
    QCoro::Task<void> reloading = loadTabsAndFirstPage();
    co_await std::move(reloading);
}

QCoro::Task<void> FeedListViewModel::refreshCurrentTab(QString tab)
{
    if (m_isDisposed)
        co_return;
    const QString trimmed = tab.trimmed();
    std::optional<QString> tabOverride;
    if (!trimmed.isEmpty())
        tabOverride = trimmed;
    QCoro::Task<void> fetching = fetch(PageKind::First, tabOverride);
    co_await std::move(fetching);
}

QCoro::Task<void> FeedListViewModel::loadMore()
{
    QCoro::Task<void> fetching = fetch(PageKind::Next, std::nullopt);
    co_await std::move(fetching);
}

QString FeedListViewModel::requestValueForOverride(const std::optional<QString> &tabOverride) const
{
    const QString trimmed = tabOverride.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) {
        const std::optional<FeedFilterTab> tab = tabForTarget(trimmed);
        return tab ? tab->requestValue : trimmed;
    }
    return m_selectedTab ? m_selectedTab->requestValue : QString();
}

std::optional<FeedFilterTab> FeedListViewModel::tabForTarget(const QString &target) const
{
    const QString wanted = folded(target);
    for (const FeedFilterTab &tab : m_tabs) {
        if (folded(tab.label) == wanted || folded(tab.key) == wanted || folded(tab.requestValue) == wanted)
            return tab;
    }
    return std::nullopt;
}

void FeedListViewModel::selectPendingOrDefaultTab()
{
    if (m_pendingTargetTab) {
        if (std::optional<FeedFilterTab> target = tabForTarget(*m_pendingTargetTab)) {
            m_selectedTab = std::move(target);
            m_pendingTargetTab.reset();
            return;
        }
    }
    // Keep the previous choice when the new tabs still have it; a pending
    // target that matched nothing stays pending for the next tab load.
    if (m_selectedTab) {
        const QString previous = m_selectedTab->requestValue;
        const auto same = std::find_if(m_tabs.cbegin(), m_tabs.cend(),
                                       [&](const FeedFilterTab &tab) { return tab.requestValue == previous; });
        if (same != m_tabs.cend()) {
            m_selectedTab = *same;
            return;
        }
    }
    m_selectedTab = m_tabs.first();
}

QCoro::Task<void> FeedListViewModel::selectTab(FeedFilterTab tab, bool force)
{
    if (m_isDisposed)
        co_return;
    if (!force && m_selectedTab && m_selectedTab->requestValue == tab.requestValue) {
        if (m_isLoading || m_isLoadingMore)
            co_return;
        if (!m_items.isEmpty())
            co_return;
    }
    m_selectedTab = std::move(tab);
    // Emptied first, so the list shows its loading state during the switch.
    m_items.clear();
    m_totalCount = 0;
    m_hasMore = true;
    m_errorMessage.reset();
    emit changed();
    QCoro::Task<void> fetching = fetch(PageKind::First, std::nullopt);
    co_await std::move(fetching);
}

QCoro::Task<void> FeedListViewModel::selectTabByTarget(QString target)
{
    if (m_isDisposed)
        co_return;
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        co_return;
    m_pendingTargetTab = trimmed;
    std::optional<FeedFilterTab> tab = tabForTarget(trimmed);
    if (!tab)
        co_return; // waits for the next tab load
    m_pendingTargetTab.reset();
    // The selected tab's first page is on its way already: that is the page asked for.
    if (m_selectedTab && m_selectedTab->requestValue == tab->requestValue && m_isLoading
        && m_loadingTab == tab->requestValue)
        co_return;
    QCoro::Task<void> selecting = selectTab(std::move(*tab), true);
    co_await std::move(selecting);
}

QCoro::Task<void> FeedListViewModel::updateStockCode(QString stockCode)
{
    if (m_isDisposed || stockCode == m_stockCode)
        co_return;
    m_stockCode = std::move(stockCode);
    // Every load of the old company goes stale.
    m_companyLoads.invalidate();
    m_items.clear();
    m_tabs.clear();
    m_selectedTab.reset();
    m_totalCount = 0;
    m_hasMore = true;
    m_materialQuery = WorkbenchMaterialQuery{};
    m_isLoadingTabs = false;
    clearPageMarks();
    m_hasPendingRefresh = false;
    m_tabsErrorMessage.reset();
    m_errorMessage.reset();
    emit changed();
    QCoro::Task<void> loading = loadTabsAndFirstPage();
    co_await std::move(loading);
}

QCoro::Task<void> FeedListViewModel::updateWorkbenchMaterialQuery(WorkbenchMaterialQueryUpdate update)
{
    if (m_isDisposed)
        co_return;
    const auto typeOr = [](const std::optional<QString> &type, const QString &current) {
        const QString trimmed = type.value_or(QString()).trimmed();
        return trimmed.isEmpty() ? current : trimmed;
    };
    const auto pageOr = [](std::optional<int> page, int current) { return page ? std::max(*page, 1) : current; };
    const WorkbenchMaterialQuery next{typeOr(update.valueType, m_materialQuery.valueType),
                                      pageOr(update.valuePage, m_materialQuery.valuePage),
                                      typeOr(update.investorType, m_materialQuery.investorType),
                                      pageOr(update.investorPage, m_materialQuery.investorPage)};
    // The reply decides the page and type a card shows, whatever was asked:
    // the cards leave out a choice of what they show, and only a repeat of
    // the query whose cards are on their way is dropped here.
    if (next == m_materialQuery && m_isLoading)
        co_return;
    m_materialQuery = next;
    // The cards request carries no material query: reloading the tab is its effect.
    QCoro::Task<void> fetching = fetch(PageKind::First, std::nullopt);
    co_await std::move(fetching);
}

void FeedListViewModel::dispose()
{
    if (m_isDisposed)
        return;
    m_isDisposed = true;
    m_companyLoads.invalidate();
    m_firstPages.invalidate();
    disconnect(this, &FeedListViewModel::changed, nullptr, nullptr);
}

void FeedListViewModel::requestRefresh()
{
    launchTask(refresh(), QStringLiteral("feed list refresh"), kLoadFailed);
}

void FeedListViewModel::requestLoadMore()
{
    launchTask(loadMore(), QStringLiteral("feed list load more"), kLoadFailed);
}

void FeedListViewModel::requestRefreshCurrentTab(const QString &tab)
{
    launchTask(refreshCurrentTab(tab), QStringLiteral("feed list refresh tab"), kLoadFailed);
}

void FeedListViewModel::selectTabByKey(const QString &key)
{
    const auto tab = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [&](const FeedFilterTab &t) { return t.key == key; });
    if (tab == m_tabs.cend())
        return;
    launchTask(selectTab(*tab), QStringLiteral("feed list select tab"), kLoadFailed);
}

void FeedListViewModel::requestSelectTabByTarget(const QString &target)
{
    launchTask(selectTabByTarget(target), QStringLiteral("feed list select target"), kLoadFailed);
}

} // namespace tvr
