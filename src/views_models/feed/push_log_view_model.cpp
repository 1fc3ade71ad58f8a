/*
 * Loads one company's push logs, strategies or factor data page by page into a card list model.
 * Loading, refreshing and the filter changes all run through fetch(), which either replaces the
 * rows or appends a page. Each fetch holds a ticket; changing the company, keyword or dates
 * invalidates it, so a late answer is dropped instead of mixing with newer rows. The list model
 * overlays busy buttons on the cards from a shared tracker of running actions.
 */
#include "views_models/feed/push_log_view_model.h"

#include "common/user_safe_error_message.h"
#include "data/repositories/feed_repository.h"
#include "views_models/feed/feed_actions_in_flight.h"


namespace tvr {

QHash<int, QByteArray> FeedCardListModel::roleNames() const
{
    return {{CardRole, "card"}, {FeedItemIdRole, "feedItemId"}};
}

void FeedCardListModel::setActionsInFlight(FeedActionsInFlight *inFlight)
{
    if (m_inFlight == inFlight)
        return;
    // The old tracker must be disconnected first, or its changes would go on refreshing rows that
    // now read from another one.
    if (m_inFlight)
        m_inFlight->disconnect(this);
    m_inFlight = inFlight;
    if (m_inFlight)
        connect(m_inFlight, &FeedActionsInFlight::changed, this, &FeedCardListModel::refreshBusyButtons);
}

bool FeedCardListModel::isActionBusy(const FeedItem &item, const FeedItemAction &action) const
{
    return m_inFlight && m_inFlight->isRunning(FeedActionsInFlight::Scope::CardAction, item.feedItemId, action.key);
}

void FeedCardListModel::refreshBusyButtons(const QString &feedItemId)
{
    for (int row = 0; row < count(); ++row) {
        // The loop does not stop at the first match, so an item listed twice has both rows
        // refreshed.
        if (at(row).item.feedItemId == feedItemId)
            emit dataChanged(index(row), index(row), {CardRole});
    }
}

QVariant FeedCardListModel::itemData(const FeedCardRow &row, int role) const
{
    switch (role) {
    case CardRole:
        // Busy state is applied when the role is read, not stored in the row. That is why
        // refreshBusyButtons() only has to announce CardRole.
        return QVariant::fromValue(row.card.withBusyActions(m_inFlight));
    case FeedItemIdRole:
        return row.item.feedItemId;
    default:
        return {};
    }
}

PushLogViewModel::PushLogViewModel(std::shared_ptr<FeedRepository> repository, FeedCardListSource source,
                                   QString stockCode, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_source(source)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_cards(new FeedCardListModel(this))
    , m_stockCode(std::move(stockCode))
{
}

PushLogViewModel::~PushLogViewModel()
{
    m_disposed = true;
}

QString PushLogViewModel::emptyText(FeedCardListSource source)
{
    switch (source) {
    case FeedCardListSource::PushLogs:
        return QStringLiteral("暂无推送日志");
    case FeedCardListSource::Strategy:
        return QStringLiteral("暂无策略");
    case FeedCardListSource::FactorDashboard:
        return QStringLiteral("暂无因子数据");
    }
    // Reached only by a value outside the enumerators, since each listed source returns above.
    return {};
}

QString PushLogViewModel::sourceName(FeedCardListSource source)
{
    switch (source) {
    case FeedCardListSource::PushLogs:
        return QStringLiteral("pushLogs");
    case FeedCardListSource::Strategy:
        return QStringLiteral("strategy");
    case FeedCardListSource::FactorDashboard:
        return QStringLiteral("factorDashboard");
    }
    return {};
}

QList<FeedItem> PushLogViewModel::items() const
{
    QList<FeedItem> result;
    result.reserve(m_cards->count());
    for (const FeedCardRow &row : m_cards->items())
        result.append(row.item);
    return result;
}

QList<FeedCardRow> PushLogViewModel::rowsFor(const QList<FeedItem> &items) const
{
    FeedItemCardData::Options options;
    options.pushLogStyle = m_source == FeedCardListSource::PushLogs;
    // The two options are opposites: push logs get their own style, the other sources get coloured
    // metric values.
    options.colorizeMetricValues = !options.pushLogStyle;
    // Read once, so all cards of a page are built against the same moment.
    const QDateTime now = m_clock();
    QList<FeedCardRow> rows;
    rows.reserve(items.size());
    for (const FeedItem &item : items)
        rows.append(FeedCardRow{item, FeedItemCardData::from(item, now, options)});
    return rows;
}

void PushLogViewModel::setError(const QString &message)
{
    m_errorMessage = message;
    m_hasError = true;
}

QCoro::Task<void> PushLogViewModel::loadInitial()
{
    return fetch(true);
}

QCoro::Task<void> PushLogViewModel::refresh()
{
    return fetch(true);
}

QCoro::Task<void> PushLogViewModel::loadMore()
{
    return fetch(false);
}

QCoro::Task<void> PushLogViewModel::fetch(bool reset)
{
    // Only one fetch runs at a time, and a call made meanwhile is dropped, not queued. A reset
    // ignores m_hasMore; a next page needs it.
    if (m_disposed || m_isLoading || m_isLoadingMore || (!reset && !m_hasMore))
        co_return;
    if (m_stockCode.trimmed().isEmpty()) {
        m_cards->resetItems({});
        // Stops loadMore() from trying again without a company; a reset can still run and comes
        // back to this check.
        m_hasMore = false;
        setError(kMissingCompany);
        emit changed();
        co_return;
    }
    if (reset) {
        // The old cards stay in the list while a reset loads; they are replaced only when the
        // result or the failure arrives.
        m_page = 1;
        m_hasMore = true;
        m_errorMessage.clear();
        m_hasError = false;
        m_isLoading = true;
    } else {
        m_isLoadingMore = true;
    }
    emit changed();

    // Taken before the wait, so an invalidation during it can be noticed afterwards.
    const auto ticket = m_fetches.start();
    // Local copies keep the request's own values across the suspension, and the shared pointer
    // keeps the repository alive until the call ends.
    const QString code = m_stockCode;
    const int page = m_page;
    const std::shared_ptr<FeedRepository> repository = m_repository;
    const QString fallback = m_source == FeedCardListSource::PushLogs ? kPushLogsFallback : kResearchFallback;
    std::optional<PushLogResultPage> result;
    QString failure;
    try {
        if (m_source == FeedCardListSource::PushLogs) {
            QCoro::Task<PushLogResultPage> pending =
                repository->fetchPushLogs(code, page, m_keyword, m_startDate, m_endDate);
            result = co_await std::move(pending);
        } else {
            const int tab = m_source == FeedCardListSource::Strategy ? 0 : 1;
            QCoro::Task<PushLogResultPage> pending = repository->fetchResearchFeed(code, page, tab);
            result = co_await std::move(pending);
        }
    } catch (const FeedException &error) {
        // A feed exception's message is kept as it is; other exceptions are turned into a
        // displayable text, with the source's fallback at hand.
        failure = error.message();
    } catch (...) {
        failure = userSafeErrorMessage(std::current_exception(), fallback);
    }
    // An outdated fetch leaves the rows, the page and the loading flags alone, because by now they
    // belong to the newer fetch. It also emits nothing.
    if (!ticket || code != m_stockCode)
        co_return;

    if (result) {
        QList<FeedCardRow> rows = rowsFor(result->items);
        if (reset)
            m_cards->resetItems(std::move(rows));
        else
            m_cards->appendItems(std::move(rows));
        m_hasMore = result->hasMore;
        // The page number moves only after a success that promises more. If page 1 succeeds, page
        // 2 is next; should page 2 fail, the number stays 2 and the retry asks for it again.
        if (m_hasMore)
            ++m_page;
    } else {
        // A failed next page keeps the cards and says nothing; the next
        // scroll near the end tries again.
        if (reset) {
            // A failed reset empties the list, so the error does not stand beside cards from an
            // earlier load. m_hasMore stays true from the reset.
            setError(failure);
            m_cards->resetItems({});
        }
    }
    m_isLoading = false;
    m_isLoadingMore = false;
    emit changed();
}

QCoro::Task<void> PushLogViewModel::updateStockCode(QString code)
{
    if (m_disposed || code == m_stockCode)
        co_return;
    m_stockCode = code;
    // Must come before the new fetch: the invalidation retires the running one, and clearing the
    // flags below lets fetch() past its busy check.
    m_fetches.invalidate();
    // These cards belong to the previous company, so they go at once rather than when the answer
    // arrives. Keyword and dates are kept for the new company.
    m_cards->resetItems({});
    m_page = 1;
    m_hasMore = true;
    m_errorMessage.clear();
    m_hasError = false;
    m_isLoading = false;
    m_isLoadingMore = false;
    // Shows the emptied state even if fetch() then stops at a blank code.
    emit changed();
    co_await fetch(true);
}

QCoro::Task<void> PushLogViewModel::updateKeyword(QString keyword)
{
    const QString trimmed = keyword.trimmed();
    // Compared after trimming, so added spaces cause no reload.
    if (m_disposed || trimmed == m_keyword)
        co_return;
    m_keyword = trimmed;
    m_fetches.invalidate();
    // The retired fetch will not clear these flags itself; left set, they would make the fetch
    // below return at once. The page is reset there, and the old cards stay visible meanwhile.
    m_isLoading = false;
    m_isLoadingMore = false;
    co_await fetch(true);
}

QCoro::Task<void> PushLogViewModel::updateDateRange(QString startDate, QString endDate)
{
    const QString start = startDate.trimmed();
    const QString end = endDate.trimmed();
    // Returns only when both ends are unchanged; moving either one reloads from page 1.
    if (m_disposed || (start == m_startDate && end == m_endDate))
        co_return;
    m_startDate = start;
    m_endDate = end;
    m_fetches.invalidate();
    m_isLoading = false;
    m_isLoadingMore = false;
    co_await fetch(true);
}

void PushLogViewModel::dispose()
{
    m_disposed = true;
    // The flag blocks new fetches, while the invalidation makes one already waiting end without
    // touching the cards or emitting.
    m_fetches.invalidate();
}

} // namespace tvr
