/*
 * Loads the feed tabs of one stock code and publishes them twice: as m_tabs for lookups and as the
 * list model for drawing. The public load calls all end in load(), which fetches, normalizes,
 * stores and then emits changed(). A change of code through updateStockCode() clears the old tabs
 * and raises the generation first, so views see an empty state before the new load reports.
 */
#include "views_models/home/home_category_tabs_view_model.h"

#include "data/repositories/feed_repository.h"

#include <QSet>

namespace tvr {

HomeCategoryTabsViewModel::HomeCategoryTabsViewModel(QObject *parent)
    : HomeCategoryTabsViewModel(nullptr, QString(), parent)
{
}

HomeCategoryTabsViewModel::HomeCategoryTabsViewModel(std::shared_ptr<FeedRepository> repository, QString stockCode,
                                                     QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_stockCode(std::move(stockCode))
    , m_tabModel(new FeedCategoryListModel(this))
{
}

void HomeCategoryTabsViewModel::bind(std::shared_ptr<FeedRepository> repository, QString stockCode)
{
    // Replaced even when the code is unchanged, in which case no changed() is sent. A load under
    // way keeps the repository it started with.
    m_repository = std::move(repository);
    if (m_stockCode == stockCode)
        return;
    m_stockCode = std::move(stockCode);
    emit changed();
}

void HomeCategoryTabsViewModel::dispose()
{
    m_disposed = true;
    m_loads.invalidate();
}

std::optional<QString> HomeCategoryTabsViewModel::defaultTabKeyAfterLoad(std::optional<int> lastSeenGeneration) const
{
    // An empty optional equals no generation. With m_generation at 2, a caller passing 1 or
    // nothing gets the first key, and one passing 2 gets nothing.
    if (!m_hasLoaded || lastSeenGeneration == m_generation || m_tabs.isEmpty())
        return std::nullopt;
    return m_tabs.first().key;
}

std::optional<FeedFilterTab> HomeCategoryTabsViewModel::tabForKey(const QString &key) const
{
    for (const FeedFilterTab &tab : m_tabs) {
        if (tab.key == key)
            return tab;
    }
    return std::nullopt;
}

QCoro::Task<void> HomeCategoryTabsViewModel::loadInitial()
{
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> HomeCategoryTabsViewModel::updateStockCode(QString stockCode)
{
    if (m_disposed || stockCode == m_stockCode)
        co_return;
    m_stockCode = std::move(stockCode);
    ++m_generation;
    m_loads.invalidate();
    m_hasLoaded = false;
    m_loadFailed = false;
    setTabs({});
    // Has to be cleared before load(), whose m_isLoading guard would otherwise return while the
    // stale request is still out.
    m_isLoading = false;
    emit changed();
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> HomeCategoryTabsViewModel::reloadIfFailed()
{
    if (!m_loadFailed)
        co_return;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

QList<FeedFilterTab> HomeCategoryTabsViewModel::normalizeTabs(const QList<FeedFilterTab> &tabs)
{
    QList<FeedFilterTab> out;
    QSet<QString> keys;
    for (const FeedFilterTab &tab : tabs) {
        FeedFilterTab trimmed{tab.key.trimmed(), tab.label.trimmed(), tab.requestValue.trimmed()};
        if (trimmed.key.isEmpty() || trimmed.label.isEmpty() || trimmed.requestValue.isEmpty())
            continue;
        // Keys are compared after trimming, so " a " followed by "a" keeps only the first. A tab
        // dropped for a blank field does not claim its key.
        if (keys.contains(trimmed.key))
            continue;
        keys.insert(trimmed.key);
        out.append(std::move(trimmed));
    }
    return out;
}

void HomeCategoryTabsViewModel::setTabs(QList<FeedFilterTab> tabs)
{
    QList<FeedCategory> categories;
    for (const FeedFilterTab &tab : tabs)
        categories.append(FeedCategory{tab.key, tab.label});
    m_tabs = std::move(tabs);
    m_tabModel->assign(std::move(categories));
}

QCoro::Task<void> HomeCategoryTabsViewModel::load()
{
    if (m_disposed)
        co_return;
    if (m_stockCode.isEmpty()) {
        m_hasLoaded = true;
        m_loadFailed = false;
        m_isLoading = false;
        setTabs({});
        emit changed();
        co_return;
    }
    // One load per company at a time; a second request joins nothing and returns.
    if (m_isLoading)
        co_return;
    const QString stockCode = m_stockCode;
    const std::shared_ptr<FeedRepository> repository = m_repository;
    m_isLoading = true;
    emit changed();

    const auto ticket = m_loads.start();
    std::optional<QList<FeedFilterTab>> received;
    try {
        // Thrown inside the try, so a missing repository ends like a failed fetch.
        if (!repository)
            throw std::runtime_error("no feed repository");
        QCoro::Task<QList<FeedFilterTab>> fetching = repository->fetchFilterTabs(stockCode);
        received = co_await std::move(fetching);
    } catch (...) {
        received.reset();
    }
    // A stale load leaves the tabs and flags alone, since they now belong to the newer state.
    if (!ticket || stockCode != m_stockCode)
        co_return;
    setTabs(received ? normalizeTabs(*received) : QList<FeedFilterTab>());
    // Only an exception counts as failure; a fetch that returns no tabs is a finished load.
    m_loadFailed = !received;
    m_hasLoaded = true;
    m_isLoading = false;
    emit changed();
}

} // namespace tvr
