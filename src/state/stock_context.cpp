/*
 * Keeps the bound company and its quote in step with the login profile and the server.
 * syncFromAuth() takes the company from the profile, while switchStock() binds it on the server,
 * writes the profile and then updates the local state; both then start the poll timer and load a
 * quote. The coroutines hold a LatestRequest ticket and check it after waiting, so a late reply
 * cannot overwrite newer state. clearLocal() makes those tickets stale and stops the timer.
 */
#include "state/stock_context.h"

#include "common/auth_manager.h"
#include "common/task_launcher.h"
#include "data/repositories/stock_repository.h"

#include <QDebug>
#include <QTimeZone>
#include <QTimer>

namespace tvr {

namespace {

// The exchange's zone. China keeps no daylight saving time, so the fixed
// offset is exact where the zone database is missing.
QTimeZone exchangeZone()
{
    static const QTimeZone zone = [] {
        QTimeZone shanghai("Asia/Shanghai");
        // 8 * 3600 is 28800 seconds, that is UTC+8.
        return shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
    }();
    return zone;
}

// Every spelling is written on a switch, because profileString() returns the first filled key and
// an old value left under an earlier one would win.
const char *const kCodeKeysToWrite[] = {"stock_code", "stockCode", "company_stock_code", "companyStockCode"};
const char *const kNameKeysToWrite[] = {"stock_name", "stockName", "company_name", "companyName"};

} // namespace

StockContext::StockContext(std::shared_ptr<StockRepository> repository, QObject *parent)
    : StockContext(std::move(repository), Options{}, parent)
{
}

StockContext::StockContext(std::shared_ptr<StockRepository> repository, Options options, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(options.clock ? std::move(options.clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_writeProfile(options.writeProfile ? std::move(options.writeProfile)
                                          : ProfileWriter([](Json profile) { return AuthManager::updateUserProfile(std::move(profile)); }))
{
    m_quoteTimer = new QTimer(this);
    m_quoteTimer->setInterval(options.pollInterval);
    connect(m_quoteTimer, &QTimer::timeout, this, &StockContext::pollTick);
    // The timer must exist by now, since this may start it. No listener can be connected during
    // construction, so nothing is announced.
    syncFromAuth(false);
}

StockContext::~StockContext() = default;

bool StockContext::isPolling() const
{
    return m_quoteTimer->isActive();
}

void StockContext::setPollInterval(std::chrono::milliseconds interval)
{
    m_quoteTimer->setInterval(interval);
}

void StockContext::setClock(Clock clock)
{
    // An empty clock is ignored; calling one in isMarketOpen() would throw.
    if (clock)
        m_clock = std::move(clock);
}

void StockContext::startPolling()
{
    if (!m_quoteTimer->isActive())
        m_quoteTimer->start();
}

std::optional<int> StockContext::userType() const
{
    bool ok = false;
    // The text "2" gives 2; a missing value or "abc" fails to parse and gives nothing.
    const int type = profileString({"user_type", "userType"}).toInt(&ok);
    return ok ? std::optional<int>(type) : std::nullopt;
}

bool StockContext::canSwitchCompany() const
{
    // An unknown type also compares unequal to 2, so such a user may switch.
    return userType() != 2;
}

QString StockContext::profileString(std::initializer_list<const char *> keys) const
{
    const Json &profile = AuthManager::userProfile();
    if (!profile.is_object())
        return {};
    for (const char *key : keys) {
        const auto it = profile.find(key);
        if (it == profile.end() || it->is_null())
            continue;
        // Blank text falls through to the next key: {"stock_code":" ","stockCode":"123456"} gives
        // 123456.
        if (const QString text = jsonText(*it, true).trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

void StockContext::syncFromAuth(bool notify, bool forceNotify)
{
    const QString code = profileString({"stock_code", "stockCode", "company_stock_code", "companyStockCode", "code"});
    const QString name = profileString({"stock_name", "stockName", "company_name", "companyName", "name"});
    if (code == m_stockCode && name == m_stockName) {
        // With the company unchanged and no force, neither the poll nor a load is started.
        if (!forceNotify)
            return;
        if (notify)
            emit changed();
    } else {
        m_stockCode = code;
        m_stockName = name;
        // The old quote and any load still out belong to the previous company and must not appear
        // under the new name.
        m_quote.reset();
        m_quoteRequests.invalidate();
        if (notify)
            emit changed();
    }
    startPolling();
    launchTask(refreshQuote(), QStringLiteral("stock quote"));
}

QCoro::Task<StockContext::SwitchResult> StockContext::switchStock(StockSearchItem item)
{
    if (m_isSwitching)
        co_return SwitchResult::Busy;
    if (!canSwitchCompany())
        throw StockException(QStringLiteral("上市公司用户不能切换公司"));

    const auto ticket = m_switchRequests.start();
    // Copied into the coroutine so that it can go on after a wait even if this object is gone.
    const auto repository = m_repository;
    const auto writeProfile = m_writeProfile;
    const quint64 session = AuthManager::sessionGeneration();
    // A logout or another login while a request was out: this binding belongs
    // to the old session and must land neither in the current profile nor here.
    const auto sessionEnded = [session] { return AuthManager::sessionGeneration() != session; };
    // Does nothing on a stale ticket: clearLocal() has already reset the flag, or the object no
    // longer exists.
    const auto finishWithout = [this, &ticket] {
        if (ticket) {
            m_isSwitching = false;
            emit changed();
        }
    };
    m_isSwitching = true;
    emit changed();
    try {
        co_await repository->bindUserStock(item);
    } catch (...) {
        finishWithout();
        throw;
    }
    // A ticket made stale by clearLocal() stops the switch here. If only this object is gone and
    // the session is the same, the work goes on, so the profile still records what the server has
    // bound.
    if (sessionEnded() || (ticket.ownerAlive() && !ticket)) {
        finishWithout();
        co_return SwitchResult::Busy;
    }

    // The server has bound the company: the local state follows it even when
    // the profile cannot be stored, so the two never disagree in this run.
    const QString name = item.cleanName();
    // The other profile fields are kept; a profile that is not an object is replaced by a new one.
    Json profile = AuthManager::userProfile().is_object() ? AuthManager::userProfile() : Json::object();
    for (const char *key : kCodeKeysToWrite)
        profile[key] = toStdString(item.stockCode);
    for (const char *key : kNameKeysToWrite)
        profile[key] = toStdString(name);
    try {
        QCoro::Task<void> writing = writeProfile(std::move(profile));
        co_await std::move(writing);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[StockContext] storing the switched company failed:" << error.what();
    }
    if (sessionEnded()) {
        finishWithout();
        co_return SwitchResult::Busy;
    }
    if (!ticket) // gone, or cleared by the end of the session
        co_return ticket.ownerAlive() ? SwitchResult::Busy : SwitchResult::Switched;

    m_stockCode = item.stockCode;
    m_stockName = name;
    m_quote.reset();
    m_quoteRequests.invalidate();
    startPolling();
    launchTask(refreshQuote(), QStringLiteral("stock quote"));
    m_isSwitching = false;
    emit changed();
    co_return SwitchResult::Switched;
}

QCoro::Task<void> StockContext::refreshQuote()
{
    // A copy, because m_stockCode may change while the request is out.
    const QString code = m_stockCode;
    if (code.isEmpty()) {
        m_quoteRequests.invalidate();
        // Announced only when a quote or the loading flag really goes, so repeated calls without a
        // company stay quiet.
        if (m_quote || m_isLoadingQuote) {
            m_quote.reset();
            m_isLoadingQuote = false;
            emit changed();
        }
        co_return;
    }
    // The newest load for the bound company wins; older ones land nowhere.
    const auto ticket = m_quoteRequests.start();
    if (!m_isLoadingQuote) {
        m_isLoadingQuote = true;
        emit changed();
    }

    const auto repository = m_repository;
    std::optional<StockQuote> quote;
    bool failed = false;
    try {
        quote = co_await repository->fetchStockQuote(code);
    } catch (...) {
        failed = true; // quote failures are silent: the quote just goes away
    }
    // A stale load leaves the loading flag alone, since it now belongs to a newer load or has been
    // cleared already.
    if (!ticket)
        co_return;
    m_quote = failed ? std::nullopt : quote;
    m_isLoadingQuote = false;
    emit changed();
}

void StockContext::clearLocal()
{
    // Done before the early return, so requests and the timer stop even when there is no visible
    // state to clear.
    m_quoteRequests.invalidate();
    m_switchRequests.invalidate();
    m_quoteTimer->stop();
    if (m_stockCode.isEmpty() && m_stockName.isEmpty() && !m_quote && !m_isLoadingQuote && !m_isSwitching)
        return;
    m_stockCode.clear();
    m_stockName.clear();
    m_quote.reset();
    m_isLoadingQuote = false;
    m_isSwitching = false;
    emit changed();
}

bool StockContext::isMarketOpen() const
{
    return isMarketOpenAt(m_clock());
}

bool StockContext::isMarketOpenAt(const QDateTime &moment)
{
    const QTime time = moment.toTimeZone(exchangeZone()).time();
    // Hours and minutes become one number: 01:30 UTC is 9:30 in the exchange's zone and gives 930.
    // Seconds are dropped, so 11:30:59 still counts as open and 11:31 does not.
    const int value = time.hour() * 100 + time.minute();
    return (value >= 930 && value <= 1130) || (value >= 1300 && value <= 1500);
}

// The timer keeps running outside trading hours; those ticks do nothing, and loading resumes by
// itself once the market opens.
void StockContext::pollTick()
{
    // One load at a time: a slow reply is not piled up behind by further ticks.
    if (m_isLoadingQuote || !isMarketOpen())
        return;
    launchTask(refreshQuote(), QStringLiteral("stock quote"));
}

} // namespace tvr
