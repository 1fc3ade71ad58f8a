/*
 * Loads a company's news items page by page and offers them to QML as an entry list with derived
 * states. Loads from start(), the poll, scrolling, retry() and a company change all run through
 * fetch(), which sets a loading flag, awaits the repository, updates the list and paging, then
 * calls notify(). Since notify() rebuilds the entries and emits changed, the members must be
 * updated before it. Suspended loads share these members, so each load holds a ticket that a
 * company change or dispose() makes stale. A repository or services must be set before start() for
 * the first load to fetch.
 */
#include "views_models/market/financial_telegraph_view_model.h"

#include "app/app_services.h"
#include "common/task_launcher.h"
#include "data/repositories/financial_telegraph_exception.h"
#include "data/repositories/financial_telegraph_repository.h"
#include "views_models/market/active_poll.h"

namespace tvr {

FinancialTelegraphViewModel::FinancialTelegraphViewModel(QObject *parent)
    : QObject(parent)
    , m_entries(new FinancialTelegraphEntryListModel(this))
    , m_refreshPoll(new ActivePoll(kRefreshInterval, this))
{
    connect(m_refreshPoll, &ActivePoll::tick, this, &FinancialTelegraphViewModel::refreshTick);
}

FinancialTelegraphViewModel::FinancialTelegraphViewModel(std::shared_ptr<FinancialTelegraphRepository> repository,
                                                         QString stockCode, QObject *parent)
    : FinancialTelegraphViewModel(parent)
{
    m_repository = std::move(repository);
    // Trimmed as in updateStockCodeAsync(), so binding the same code with stray spaces does not
    // count as a company change.
    m_stockCode = stockCode.trimmed();
}

FinancialTelegraphViewModel::~FinancialTelegraphViewModel()
{
    m_disposed = true;
}

void FinancialTelegraphViewModel::setRepository(std::shared_ptr<FinancialTelegraphRepository> repository)
{
    m_repository = std::move(repository);
}

void FinancialTelegraphViewModel::setRefreshInterval(std::chrono::milliseconds interval)
{
    m_refreshPoll->setInterval(interval);
}

void FinancialTelegraphViewModel::setClock(std::function<qint64()> monotonic)
{
    m_refreshPoll->setClock(std::move(monotonic));
}

void FinancialTelegraphViewModel::setToday(std::function<QDate()> today)
{
    m_today = std::move(today);
}

AppServices *FinancialTelegraphViewModel::services() const
{
    return m_services;
}

void FinancialTelegraphViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

std::shared_ptr<FinancialTelegraphRepository> FinancialTelegraphViewModel::repository()
{
    // Created on first need and then kept: a repository set beforehand wins, and services set
    // later do not replace it.
    if (!m_repository && m_services)
        m_repository = m_services->makeFinancialTelegraphRepository();
    return m_repository;
}

void FinancialTelegraphViewModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // After dispose() the poll stays off even if the panel is made active again.
    m_refreshPoll->setActive(active && !m_disposed);
    emit activeChanged();
}

FinancialTelegraphViewModel::BodyState FinancialTelegraphViewModel::bodyState() const
{
    if (m_stockCode.isEmpty())
        return BodyState::NoCompany;
    // Items come before the loading and error checks, so a refresh or a failure never hides a list
    // already shown; footerState() reports those instead.
    if (!m_items.isEmpty())
        return BodyState::List;
    if (m_isLoading)
        return BodyState::Loading;
    if (m_errorMessage)
        return BodyState::Error;
    return BodyState::Empty;
}

QString FinancialTelegraphViewModel::message() const
{
    if (m_stockCode.isEmpty())
        return kNoCompany;
    if (m_isLoading && m_items.isEmpty())
        return kLoading;
    if (m_items.isEmpty() && !m_errorMessage)
        return kEmpty;
    return {};
}

int FinancialTelegraphViewModel::footerState() const
{
    // Without items the body itself shows progress or the error. With items, a running refresh
    // gets no line of its own, because only m_isLoadingMore counts as progress here.
    if (m_items.isEmpty())
        return 0;
    if (m_isLoadingMore)
        return 1;
    return m_errorMessage ? 2 : 0;
}

FinancialTelegraphNewest FinancialTelegraphViewModel::newest() const
{
    if (m_items.isEmpty())
        return {};
    // The first item is taken as the newest; nothing here sorts, so this relies on the order the
    // repository delivers.
    const FinancialTelegraphItem &item = m_items.constFirst();
    // The values follow the declaration order of FinancialTelegraphNewest's members, so a change
    // of order there must be repeated here.
    return {telegraph::formatTime(item.time),
            item.collapsedTitle(),
            item.title.trimmed().isEmpty() ? QStringLiteral("财经电报详情") : item.title.trimmed(),
            item.time ? telegraph::formatFullTime(*item.time) : QString(),
            item.hoverDescription(),
            item.id + QLatin1Char('\n') + item.title + QLatin1Char('\n') + item.summary,
            item};
}

void FinancialTelegraphViewModel::start()
{
    // Runs once: componentComplete() and a direct call may both arrive, and only the first one
    // loads.
    if (m_started || m_disposed)
        return;
    m_started = true;
    launchTask(loadInitial(), QStringLiteral("news flash first page"));
}

void FinancialTelegraphViewModel::requestRefresh()
{
    launchTask(refresh(), QStringLiteral("news flash refresh"));
}

void FinancialTelegraphViewModel::requestLoadMore()
{
    launchTask(loadMore(), QStringLiteral("news flash next page"));
}

void FinancialTelegraphViewModel::retry()
{
    // A failed first page is fetched again as page 1; a failed next page uses m_page, which the
    // failure left unchanged.
    if (m_failedFirstPage)
        requestRefresh();
    else
        requestLoadMore();
}

void FinancialTelegraphViewModel::handleScroll(double remaining)
{
    // A negative distance counts as 0, the end of the list. A standing error blocks loading by
    // scroll, so a failing page is not requested again on every movement; the next fetch clears
    // the error.
    if (std::max(remaining, 0.0) <= kLoadMoreDistance && m_hasMore && !m_isLoading && !m_isLoadingMore
        && !m_errorMessage)
        requestLoadMore();
}

void FinancialTelegraphViewModel::refreshTick()
{
    // Without a code, fetch() would clear the list and emit changed on every tick, so the tick
    // stops here.
    if (!m_stockCode.isEmpty() && !m_isLoading && !m_isLoadingMore)
        requestRefresh();
}

QVariantMap FinancialTelegraphViewModel::hoverGeometry(const QRectF &itemRect, const QSizeF &overlaySize) const
{
    const auto geometry = telegraph::resolveHoverGeometry(itemRect, overlaySize);
    if (!geometry)
        return {};
    return {{QStringLiteral("left"), geometry->left},
            {QStringLiteral("top"), geometry->top},
            {QStringLiteral("width"), geometry->width},
            {QStringLiteral("maxHeight"), geometry->maxHeight}};
}

QCoro::Task<void> FinancialTelegraphViewModel::loadInitial()
{
    return fetch(true);
}

QCoro::Task<void> FinancialTelegraphViewModel::loadMore()
{
    return fetch(false);
}

void FinancialTelegraphViewModel::updateStockCode(const QString &code)
{
    launchTask(updateStockCodeAsync(code), QStringLiteral("news flash company change"));
}

// The code is taken by value because the coroutine can outlive the string its caller passed.
QCoro::Task<void> FinancialTelegraphViewModel::updateStockCodeAsync(QString code)
{
    const QString trimmed = code.trimmed();
    if (m_disposed || trimmed == m_stockCode)
        co_return;
    m_stockCode = trimmed;
    // The load under way becomes stale and returns without clearing its flags, so they are reset
    // below. Left set, they would make the new company's load stop at fetch()'s overlap check.
    m_fetches.invalidate();
    m_items.clear();
    m_page = 1;
    m_hasMore = true;
    m_isLoading = false;
    m_isLoadingMore = false;
    m_errorMessage.reset();
    notify();
    // Before the panel starts, its first load picks the code up.
    if (!m_started)
        co_return;
    co_await loadInitial();
}

void FinancialTelegraphViewModel::dispose()
{
    // Set before the poll stops, so from here notify() is silent and setActive() cannot restart
    // the poll.
    m_disposed = true;
    m_fetches.invalidate();
    m_refreshPoll->setActive(false);
}

// The one path for both kinds of load: reset fetches page 1 and replaces the list, otherwise page
// m_page is appended.
QCoro::Task<void> FinancialTelegraphViewModel::fetch(bool reset)
{
    if (m_disposed || m_stockCode.isEmpty()) {
        m_items.clear();
        m_hasMore = false;
        m_errorMessage.reset();
        if (!m_disposed)
            notify();
        co_return;
    }
    // Requests never overlap.
    if (m_isLoading || m_isLoadingMore)
        co_return;
    // Only the next page depends on m_hasMore; a refresh still runs after the last page and can
    // open the paging again.
    if (!reset && !m_hasMore)
        co_return;
    // This local share keeps the repository alive across the await, even if setRepository() swaps
    // it meanwhile. With none available the load ends before a loading flag is set.
    const std::shared_ptr<FinancialTelegraphRepository> source = repository();
    if (!source)
        co_return;
    // The paging moves only when a page arrives, so a failed refresh keeps it.
    const int requestPage = reset ? 1 : m_page;
    if (reset)
        m_isLoading = true;
    else
        m_isLoadingMore = true;
    m_errorMessage.reset();
    // Announced before the await, so the view shows progress and a cleared error while the request
    // runs.
    notify();

    const auto ticket = m_fetches.start();
    // The company asked for, kept to compare with m_stockCode once the page arrives.
    const QString code = m_stockCode;
    std::optional<FinancialTelegraphPage> received;
    QString failure;
    try {
        QCoro::Task<FinancialTelegraphPage> pending = source->fetchItems(requestPage, code);
        received = co_await std::move(pending);
    } catch (const FinancialTelegraphException &error) {
        // The repository's own exception carries a text fit to show; other standard exceptions
        // fall back to a fixed message.
        failure = error.message();
    } catch (const std::exception &) {
        failure = kFallbackError;
    }
    // A stale load leaves the list, paging and flags alone, since they may already belong to the
    // next company's load.
    if (!ticket || code != m_stockCode)
        co_return;
    if (received) {
        // An empty page ends the paging whatever it says.
        m_hasMore = received->hasMore && !received->items.isEmpty();
        // A refresh also drops pages loaded earlier: with three pages shown, the list returns to
        // page 1 and the next request is for page 2.
        if (reset)
            m_items = std::move(received->items);
        else
            m_items.append(received->items);
        // The page to ask for next: after page 1 with more to come it is 2; if page 2 is the last,
        // it stays 2.
        m_page = m_hasMore ? requestPage + 1 : requestPage;
    } else {
        m_errorMessage = failure;
        // Tells retry() which kind of load to repeat; it has meaning only while m_errorMessage is
        // set.
        m_failedFirstPage = reset;
    }
    m_isLoading = false;
    m_isLoadingMore = false;
    notify();
}

void FinancialTelegraphViewModel::notify()
{
    if (m_disposed)
        return;
    // Read on each call, so the day labels move on with the first notification after midnight.
    const QDate today = m_today ? m_today() : QDate::currentDate();
    // The entries are replaced before changed is emitted, so its handlers find the list and the
    // properties in agreement.
    m_entries->assign(FinancialTelegraphEntry::build(m_items, today));
    emit changed();
}

} // namespace tvr
