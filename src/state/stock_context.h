#pragma once

#include "common/json.h"
#include "common/latest_request.h"
#include "domain/models/stock_quote.h"
#include "domain/models/stock_search_item.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tvr {

class StockRepository;

// The company bound to the signed-in user and its light quote; one per
// application, provided to every page. Notifies (changed) on every change,
// quote refreshes and loading flags included, so listeners compare the code
// themselves.
class StockContext final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(QString stockName READ stockName NOTIFY changed)
    Q_PROPERTY(bool hasQuote READ hasQuote NOTIFY changed)
    Q_PROPERTY(tvr::StockQuote quote READ quoteOrEmpty NOTIFY changed)
    Q_PROPERTY(bool isLoadingQuote READ isLoadingQuote NOTIFY changed)
    Q_PROPERTY(bool isSwitching READ isSwitching NOTIFY changed)
    Q_PROPERTY(bool canSwitchCompany READ canSwitchCompany NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    // Stores the user profile with the switched company; AuthManager's when empty.
    using ProfileWriter = std::function<QCoro::Task<void>(Json)>;

    struct Options
    {
        std::chrono::milliseconds pollInterval{10'000};
        Clock clock; // the wall clock when empty
        ProfileWriter writeProfile;
    };

    enum class SwitchResult {
        Switched,
        Busy, // another switch was running; nothing was done
    };

    explicit StockContext(std::shared_ptr<StockRepository> repository, QObject *parent = nullptr);
    StockContext(std::shared_ptr<StockRepository> repository, Options options, QObject *parent = nullptr);
    ~StockContext() override;

    const std::shared_ptr<StockRepository> &repository() const { return m_repository; }
    QString stockCode() const { return m_stockCode; }
    QString stockName() const { return m_stockName; }
    const std::optional<StockQuote> &quote() const { return m_quote; }
    bool hasQuote() const { return m_quote.has_value(); }
    StockQuote quoteOrEmpty() const { return m_quote.value_or(StockQuote{}); }
    bool isLoadingQuote() const { return m_isLoadingQuote; }
    bool isSwitching() const { return m_isSwitching; }
    // Whether the quote poll runs: from a bound company until clearLocal().
    bool isPolling() const;
    // For tests and tools: the poll's period and the clock of the trading hours.
    void setPollInterval(std::chrono::milliseconds interval);
    void setClock(Clock clock);

    // The profile's user type; nothing when it is not an integer.
    std::optional<int> userType() const;
    // Listed-company users (type 2) may not switch.
    bool canSwitchCompany() const;

    // Re-reads the bound company from the login session's profile; starts the quote poll.
    void syncFromAuth(bool notify = true, bool forceNotify = false);
    Q_INVOKABLE void syncFromAuthForced() { syncFromAuth(true, true); }
    // Binds the account to another company on the server, then locally.
    // Throws StockException; reports Busy while another switch runs.
    QCoro::Task<SwitchResult> switchStock(StockSearchItem item);
    // Reloads the light quote; never fails.
    QCoro::Task<void> refreshQuote();
    // Forgets the company locally when the session ends (the server binding
    // stays): drops every quote load and switch in flight and stops the poll
    // until the next syncFromAuth().
    Q_INVOKABLE void clearLocal();

    // Trading hours 9:30–11:30 and 13:00–15:00 (ends included), Beijing time.
    bool isMarketOpen() const;
    static bool isMarketOpenAt(const QDateTime &moment);

signals:
    void changed();

private:
    void pollTick();
    void startPolling();
    QString profileString(std::initializer_list<const char *> keys) const;

    std::shared_ptr<StockRepository> m_repository;
    Clock m_clock;
    ProfileWriter m_writeProfile;
    QTimer *m_quoteTimer = nullptr;
    QString m_stockCode;
    QString m_stockName;
    std::optional<StockQuote> m_quote;
    bool m_isLoadingQuote = false;
    bool m_isSwitching = false;
    // A quote load lands only while it is the latest one; a company change
    // or clearLocal() invalidates every load in flight.
    LatestRequest m_quoteRequests{this};
    // clearLocal() invalidates a switch in flight.
    LatestRequest m_switchRequests{this};
};

} // namespace tvr
