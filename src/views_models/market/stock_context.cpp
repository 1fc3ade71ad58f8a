/*
 * Keeps the code and name of the stock bound to the logged-in user, with its latest quote.
 * syncFromAuth() takes the stock from the stored user profile, switchStock() binds another one on
 * the server and writes it back to that profile, and a new stock from either starts
 * refreshQuote(). A timer repeats the quote load during trading hours. A change of stock raises
 * m_quoteGeneration, which tells a running load that its answer is out of date.
 */
#include "views_models/market/stock_context.h"

#include "common/auth_manager.h"
#include "data/repositories/stock_repository.h"

#include <QDebug>
#include <QPointer>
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
        return shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
    }();
    return zone;
}

// All these spellings are written because profileString() takes the first key that holds text and
// could otherwise find the former company under one of them. The plain "code" and "name" keys are
// read last and stay as they are.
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
{
    syncFromAuth(false);
    m_quoteTimer = new QTimer(this);
    m_quoteTimer->setInterval(options.pollInterval);
    connect(m_quoteTimer, &QTimer::timeout, this, &StockContext::pollTick);
    m_quoteTimer->start();
}

StockContext::~StockContext() = default;

std::optional<int> StockContext::userType() const
{
    bool ok = false;
    const int type = profileString({"user_type", "userType"}).toInt(&ok);
    return ok ? std::optional<int>(type) : std::nullopt;
}

// A missing or unreadable type compares unequal to 2, so such a user may switch; type 2 alone is
// refused.
bool StockContext::canSwitchCompany() const
{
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
        if (const QString text = jsonText(*it, true).trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

// An unchanged stock returns early unless forceNotify is set, which loads the quote again although
// the stock stays. notify covers only the signals sent here; refreshQuote() may still emit
// changed() itself.
void StockContext::syncFromAuth(bool notify, bool forceNotify)
{
    const QString code = profileString({"stock_code", "stockCode", "company_stock_code", "companyStockCode", "code"});
    const QString name = profileString({"stock_name", "stockName", "company_name", "companyName", "name"});
    if (code == m_stockCode && name == m_stockName) {
        if (!forceNotify)
            return;
        if (notify)
            emit changed();
    } else {
        m_stockCode = code;
        m_stockName = name;
        m_quote.reset();
        ++m_quoteGeneration;
        if (notify)
            emit changed();
    }
    refreshQuote();
}

QCoro::Task<StockContext::SwitchResult> StockContext::switchStock(StockSearchItem item)
{
    if (m_isSwitching)
        co_return SwitchResult::Busy;
    if (!canSwitchCompany())
        throw StockException(QStringLiteral("上市公司用户不能切换公司"));

    // The object may be destroyed during a co_await, so self is checked before members are used
    // again, and the local copy keeps the repository alive until the request ends.
    QPointer<StockContext> self(this);
    const auto repository = m_repository;
    const quint64 session = AuthManager::sessionGeneration();
    m_isSwitching = true;
    emit changed();
    try {
        co_await repository->bindUserStock(item);
    } catch (...) {
        // The flag has to come down before the error goes on to the caller, or later switches
        // would be answered with Busy.
        if (self) {
            m_isSwitching = false;
            emit changed();
        }
        throw;
    }
    // A logout or another login while the request was out: this binding
    // belongs to the old session and must not land in the current profile.
    if (AuthManager::sessionGeneration() != session) {
        if (self) {
            m_isSwitching = false;
            emit changed();
        }
        co_return SwitchResult::Busy;
    }

    // The server has bound the company: the local state follows it even when
    // the profile cannot be stored, so the two never disagree in this run.
    const QString name = item.cleanName();
    Json profile = AuthManager::userProfile().is_object() ? AuthManager::userProfile() : Json::object();
    for (const char *key : kCodeKeysToWrite)
        profile[key] = toStdString(item.stockCode);
    for (const char *key : kNameKeysToWrite)
        profile[key] = toStdString(name);
    try {
        co_await AuthManager::updateUserProfile(std::move(profile));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[StockContext] storing the switched company failed:" << error.what();
    }
    if (!self)
        co_return SwitchResult::Switched;

    m_stockCode = item.stockCode;
    m_stockName = name;
    m_quote.reset();
    ++m_quoteGeneration;
    // This may emit changed() while the switch still counts as running; the signal below, sent
    // once the flag is cleared, shows the finished switch.
    refreshQuote();
    m_isSwitching = false;
    emit changed();
    co_return SwitchResult::Switched;
}

bool StockContext::isStaleQuoteRequest(int generation, const QString &code) const
{
    // The code alone would miss a switch away and back: a load for A started at generation 3 finds
    // A again after a change to B and back, but the generation is then 5.
    return m_quoteGeneration != generation || m_stockCode != code;
}

QCoro::Task<void> StockContext::refreshQuote()
{
    const QString code = m_stockCode;
    if (code.isEmpty()) {
        if (m_quote || m_isLoadingQuote) {
            m_quote.reset();
            m_isLoadingQuote = false;
            emit changed();
        }
        co_return;
    }
    const int generation = m_quoteGeneration;
    if (!m_isLoadingQuote) {
        m_isLoadingQuote = true;
        emit changed();
    }

    QPointer<StockContext> self(this);
    const auto repository = m_repository;
    // Counts running loads, stale ones included, so that pollTick() can wait for them. It goes
    // down before the stale check because a dropped answer has ended its load too.
    ++m_quoteLoadsInFlight;
    std::optional<StockQuote> quote;
    bool failed = false;
    try {
        quote = co_await repository->fetchStockQuote(code);
    } catch (...) {
        failed = true; // quote failures are silent: the quote just goes away
    }
    if (!self)
        co_return;
    --m_quoteLoadsInFlight;
    // After a switch the quote and the loading flag belong to the newer load, so a stale one
    // touches neither.
    if (isStaleQuoteRequest(generation, code))
        co_return;
    m_quote = failed ? std::nullopt : quote;
    m_isLoadingQuote = false;
    emit changed();
}

void StockContext::clearLocal()
{
    if (m_stockCode.isEmpty() && m_stockName.isEmpty() && !m_quote)
        return;
    m_stockCode.clear();
    m_stockName.clear();
    m_quote.reset();
    ++m_quoteGeneration;
    emit changed();
}

bool StockContext::isMarketOpen() const
{
    return isMarketOpenAt(m_clock());
}

bool StockContext::isMarketOpenAt(const QDateTime &moment)
{
    const QTime time = moment.toTimeZone(exchangeZone()).time();
    const int value = time.hour() * 100 + time.minute();
    // Hours and minutes form one number: 02:15 UTC is 10:15 in the exchange's zone and gives 1015,
    // inside the morning session. Both ends count for their full minute, so 11:30:59 still gives
    // 1130, while 11:31 gives 1131 and is closed.
    return (value >= 930 && value <= 1130) || (value >= 1300 && value <= 1500);
}

void StockContext::pollTick()
{
    // One load at a time: a slow reply is not piled up behind by further ticks.
    if (m_quoteLoadsInFlight > 0 || !isMarketOpen())
        return;
    refreshQuote();
}

} // namespace tvr
