/*
 * Loads the reminder and the statistics of one stock code and announces every change of state with
 * one signal. The public loading methods all run through load(), which copies its inputs before it
 * waits and stores the reply only while its ticket and the stock code still hold. After dispose()
 * the ticket is stale and further loads return at once.
 */
#include "views_models/home/home_overview_stats_view_model.h"

#include "data/repositories/feed_repository.h"
#include "views_models/home/urgent_reminder_text.h"


namespace tvr {

HomeOverviewStatsViewModel::HomeOverviewStatsViewModel(QObject *parent)
    : HomeOverviewStatsViewModel(nullptr, QString(), parent)
{
}

HomeOverviewStatsViewModel::HomeOverviewStatsViewModel(std::shared_ptr<FeedRepository> repository,
                                                       QString stockCode, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_stockCode(std::move(stockCode))
{
}

void HomeOverviewStatsViewModel::bind(std::shared_ptr<FeedRepository> repository, QString stockCode)
{
    // Replaced even when the code stays the same. A load under way goes on with the repository it
    // copied.
    m_repository = std::move(repository);
    if (m_stockCode == stockCode)
        return;
    m_stockCode = std::move(stockCode);
    emit changed();
}

void HomeOverviewStatsViewModel::dispose()
{
    m_disposed = true;
    m_loads.invalidate();
}

QString HomeOverviewStatsViewModel::urgentReminderTitle() const
{
    return m_urgentReminder ? m_urgentReminder->title : QString();
}

QString HomeOverviewStatsViewModel::urgentReminderDetail() const
{
    return m_urgentReminder ? buildUrgentReminderDetail(*m_urgentReminder) : QString();
}

QCoro::Task<void> HomeOverviewStatsViewModel::loadInitial()
{
    m_includeStats = false;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> HomeOverviewStatsViewModel::refresh()
{
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> HomeOverviewStatsViewModel::updateStockCode(QString stockCode)
{
    if (m_disposed || stockCode == m_stockCode)
        co_return;
    m_stockCode = std::move(stockCode);
    m_loads.invalidate();
    m_stats.clear();
    m_urgentReminder.reset();
    // The load just made stale returns without clearing this flag, and load() does nothing while
    // it is set. If B arrives while A is loading, B could not start without this line.
    m_isLoading = false;
    m_loadFailed = false;
    emit changed();
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

void HomeOverviewStatsViewModel::applyOverview(const FeedOverviewData &data)
{
    m_stats = data.stats;
    m_urgentReminder = data.urgentReminder;
}

QCoro::Task<void> HomeOverviewStatsViewModel::load()
{
    if (m_disposed)
        co_return;
    // No company is not a failure: the old data goes, nothing is sent, and reloadIfFailed() has
    // nothing to repeat.
    if (m_stockCode.isEmpty()) {
        m_stats.clear();
        m_urgentReminder.reset();
        m_isLoading = false;
        m_loadFailed = false;
        emit changed();
        co_return;
    }
    // One load per company at a time: a company change ends the earlier one's turn.
    if (m_isLoading)
        co_return;
    const QString stockCode = m_stockCode;
    const bool includeStats = m_includeStats;
    const std::shared_ptr<FeedRepository> repository = m_repository;
    m_isLoading = true;
    emit changed();

    const auto ticket = m_loads.start();
    std::optional<FeedOverviewData> received;
    try {
        // Thrown inside the try, so a missing repository counts as a failed load that
        // reloadIfFailed() can repeat after bind().
        if (!repository)
            throw std::runtime_error("no feed repository");
        QCoro::Task<FeedOverviewData> fetching = repository->fetchOverviewData(stockCode, includeStats);
        received = co_await std::move(fetching);
    } catch (...) {
        received.reset();
    }
    // A stale load leaves every member alone, since the loading flag may by now belong to a newer
    // load.
    if (!ticket || stockCode != m_stockCode)
        co_return;
    if (received) {
        applyOverview(*received);
    } else {
        m_stats.clear();
        m_urgentReminder.reset();
    }
    m_loadFailed = !received;
    m_isLoading = false;
    emit changed();
}

QCoro::Task<void> HomeOverviewStatsViewModel::reloadIfFailed()
{
    // The flag stays set until the repeated load ends, so a second call meanwhile gets past this
    // test but stops at the loading check in load().
    if (!m_loadFailed)
        co_return;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

} // namespace tvr
