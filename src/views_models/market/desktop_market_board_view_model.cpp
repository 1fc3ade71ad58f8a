/*
 * Holds one set of quotes for the bound company and derives the rows, status, messages and
 * collapsed quote from it. A new stock code, the refresh poll and a retry all go through
 * requestQuotes into the fetchQuotes coroutine, which stores quotes or an error and then calls
 * publish to rebuild the rows and notify. Two marks are kept apart: m_isLoading is the loading the
 * user sees, while m_inFlight counts unanswered requests, silent ones included. A repository or
 * services must be set before a fetch can send anything.
 */
#include "views_models/market/desktop_market_board_view_model.h"

#include "app/app_services.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/feed_exception.h"
#include "data/repositories/feed_repository.h"
#include "views_models/market/active_poll.h"

namespace tvr {

DesktopMarketBoardViewModel::DesktopMarketBoardViewModel(QObject *parent)
    : QObject(parent)
    , m_rows(new MarketQuoteRowListModel(this))
    , m_refreshPoll(new ActivePoll(kRefreshInterval, this))
    , m_rotationPoll(new ActivePoll(kRotationInterval, this))
{
    connect(m_refreshPoll, &ActivePoll::tick, this, &DesktopMarketBoardViewModel::refreshTick);
    connect(m_rotationPoll, &ActivePoll::tick, this, &DesktopMarketBoardViewModel::rotationTick);
}

DesktopMarketBoardViewModel::~DesktopMarketBoardViewModel() = default;

void DesktopMarketBoardViewModel::setRepository(std::shared_ptr<FeedRepository> repository)
{
    m_repository = std::move(repository);
}

void DesktopMarketBoardViewModel::setIntervals(std::chrono::milliseconds refresh, std::chrono::milliseconds rotation)
{
    m_refreshPoll->setInterval(refresh);
    m_rotationPoll->setInterval(rotation);
}

void DesktopMarketBoardViewModel::setClock(std::function<qint64()> clock)
{
    // The first poll gets a copy, so the function is still intact when it is moved into the
    // second; swapping the copy and the move would leave one poll with a moved-from clock.
    m_refreshPoll->setClock(clock);
    m_rotationPoll->setClock(std::move(clock));
}

AppServices *DesktopMarketBoardViewModel::services() const
{
    return m_services;
}

void DesktopMarketBoardViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

std::shared_ptr<FeedRepository> DesktopMarketBoardViewModel::repository()
{
    // Created on first use and then kept: a repository set from C++ wins over the services, and
    // services assigned later do not replace one already made.
    if (!m_repository && m_services)
        m_repository = m_services->makeFeedRepository();
    return m_repository;
}

void DesktopMarketBoardViewModel::componentComplete()
{
    // A code bound before the services arrived is loaded now; one bound after
    // them is on its way already.
    if (hasCompany() && !m_quotes && m_isLoading && m_inFlight == 0)
        requestQuotes(false);
}

void DesktopMarketBoardViewModel::setStockCode(const QString &code)
{
    // Compared after trimming, so " 600 " equals a bound "600" and reloads nothing, and a code of
    // blanks only unbinds the company.
    const QString trimmed = code.trimmed();
    if (trimmed == m_stockCode)
        return;
    m_stockCode = trimmed;
    m_group = FeedMarketQuoteGroup::indices;
    m_quotes.reset();
    m_rotationIndex = 0;
    m_errorMessage.reset();
    // Set before publish so that listeners see the loading state at once; this is also why the
    // request below passes false.
    m_isLoading = !trimmed.isEmpty();
    // Whatever is in flight belongs to the old company.
    m_requests.invalidate();
    // Empties the rows of the old company before the new request is sent.
    publish();
    if (!trimmed.isEmpty())
        requestQuotes(false);
}

void DesktopMarketBoardViewModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_refreshPoll->setActive(active);
    m_rotationPoll->setActive(active);
    emit activeChanged();
}

void DesktopMarketBoardViewModel::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

void DesktopMarketBoardViewModel::selectGroup(int group)
{
    // The number comes from QML, so it is range-checked before the cast to the enum. Switching
    // needs no request, because m_quotes already holds the groups and publish only picks another
    // list.
    if (group < 0 || group > int(FeedMarketQuoteGroup::comparables) || group == int(m_group))
        return;
    m_group = FeedMarketQuoteGroup(group);
    publish();
}

QString DesktopMarketBoardViewModel::groupLabel(int group) const
{
    if (group < 0 || group > int(FeedMarketQuoteGroup::comparables))
        return {};
    return feedMarketQuoteGroupLabel(FeedMarketQuoteGroup(group));
}

QString DesktopMarketBoardViewModel::groupName(int group) const
{
    if (group < 0 || group > int(FeedMarketQuoteGroup::comparables))
        return {};
    return feedMarketQuoteGroupName(FeedMarketQuoteGroup(group));
}

int DesktopMarketBoardViewModel::status() const
{
    if (!hasCompany())
        return 0;
    // Loading outranks an error. A silent refresh never sets m_isLoading, so the status stays live
    // (1) meanwhile; a failed one gives 3 even though the earlier quotes are still shown.
    if (m_isLoading)
        return 2;
    return m_errorMessage ? 3 : 1;
}

QString DesktopMarketBoardViewModel::statusText() const
{
    switch (status()) {
    case 1:
        return kLive;
    case 2:
        return kUpdating;
    case 3:
        return kUnavailable;
    default:
        return {};
    }
}

QString DesktopMarketBoardViewModel::messageFor(const QList<FeedMarketQuote> &list) const
{
    if (!hasCompany())
        return kNoCompany;
    // Loading and error texts appear only while there are no quotes at all, so a retry or a failed
    // refresh never replaces rows already on screen. Past these checks an empty list is simply a
    // group without data.
    if (m_isLoading && !m_quotes)
        return kLoading;
    if (m_errorMessage && !m_quotes)
        return *m_errorMessage;
    if (list.isEmpty())
        return kEmpty;
    return {};
}

QString DesktopMarketBoardViewModel::message() const
{
    static const QList<FeedMarketQuote> none;
    return messageFor(m_quotes ? feedMarketQuotesOf(*m_quotes, m_group) : none);
}

QString DesktopMarketBoardViewModel::collapsedMessage() const
{
    static const QList<FeedMarketQuote> none;
    return messageFor(m_quotes ? m_quotes->indices : none);
}

QString DesktopMarketBoardViewModel::messageActionLabel() const
{
    if (!hasCompany())
        return kSelectCompany;
    // Mirrors the error case of messageFor, so the retry label appears only together with the
    // error text.
    if (!m_isLoading && m_errorMessage && !m_quotes)
        return kRetry;
    return {};
}

MarketQuoteRowData DesktopMarketBoardViewModel::collapsedQuote() const
{
    if (!m_quotes || m_quotes->indices.isEmpty())
        return {};
    // The emptiness check above also keeps this modulo from dividing by zero.
    return MarketQuoteRowData::from(m_quotes->indices.at(m_rotationIndex % m_quotes->indices.size()));
}

void DesktopMarketBoardViewModel::retry()
{
    // A silent refresh in flight does not block a retry: the newer ticket supersedes it and its
    // late answer is dropped.
    if (hasCompany() && !m_isLoading)
        requestQuotes(true);
}

void DesktopMarketBoardViewModel::refreshTick()
{
    // A silent refresh still on its way is not doubled.
    if (hasCompany() && !m_isLoading && m_inFlight == 0)
        requestQuotes(false);
}

void DesktopMarketBoardViewModel::rotationTick()
{
    const int count = m_quotes ? int(m_quotes->indices.size()) : 0;
    if (!m_active || m_expanded || count < 2)
        return;
    // Wraps around: with three indices the sequence is 0, 1, 2, 0. Fewer than two leave nothing to
    // rotate.
    m_rotationIndex = (m_rotationIndex + 1) % count;
    emit stateChanged();
}

void DesktopMarketBoardViewModel::requestQuotes(bool showLoading)
{
    if (!hasCompany())
        return;
    if (showLoading) {
        m_isLoading = true;
        m_errorMessage.reset();
        publish();
    }
    launchTask(fetchQuotes(m_stockCode), QStringLiteral("market board quotes"));
}

// Takes the code by value because m_stockCode may change while the coroutine is suspended; the
// copy is compared with it afterwards.
QCoro::Task<void> DesktopMarketBoardViewModel::fetchQuotes(QString code)
{
    const auto ticket = m_requests.start();
    // The local shared pointer keeps the repository alive across the await even if setRepository
    // swaps the member.
    const std::shared_ptr<FeedRepository> source = repository();
    if (!source)
        co_return;
    // The silent refresh counts as this period's tick.
    m_refreshPoll->restart();
    std::optional<FeedMarketQuotes> received;
    QString failure;
    ++m_inFlight;
    try {
        QCoro::Task<FeedMarketQuotes> pending = source->fetchMarketQuotes(code);
        received = co_await std::move(pending);
    } catch (const FeedException &error) {
        // This message is shown as it is, whereas other exceptions are turned into a user-safe
        // text with a fallback.
        failure = error.message();
    } catch (const std::exception &error) {
        failure = userSafeErrorMessage(error, kFallbackError);
    }
    // Must come before any member access, since the view model may have been destroyed during the
    // await.
    if (!ticket.ownerAlive())
        co_return;
    // Counted down before the staleness check: if superseded answers skipped it, the count would
    // stay above zero and refreshTick would never send again.
    --m_inFlight;
    if (!ticket || code != m_stockCode)
        co_return;
    if (received) {
        m_quotes = std::move(received);
        // The new list may be shorter: index 3 with only two indices left goes back to 0.
        if (m_rotationIndex >= m_quotes->indices.size())
            m_rotationIndex = 0;
        m_errorMessage.reset();
    } else {
        // The quotes already shown stay.
        m_errorMessage = failure;
    }
    m_isLoading = false;
    publish();
}

void DesktopMarketBoardViewModel::publish()
{
    static const QList<FeedMarketQuote> none;
    const QList<FeedMarketQuote> &list = m_quotes ? feedMarketQuotesOf(*m_quotes, m_group) : none;
    QList<MarketQuoteRowData> rows;
    rows.reserve(list.size());
    for (const FeedMarketQuote &quote : list)
        rows.append(MarketQuoteRowData::from(quote));
    // The rows are replaced before the signal, so whoever reacts to stateChanged finds them
    // matching the other properties.
    m_rows->assign(std::move(rows));
    emit stateChanged();
}

} // namespace tvr
