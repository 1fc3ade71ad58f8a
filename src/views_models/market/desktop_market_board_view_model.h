#pragma once

#include "common/latest_request.h"
#include "domain/models/feed_market_quote_group.h"
#include "domain/models/feed_market_quotes.h"
#include "views_models/market/market_quote_row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tvr {

class ActivePoll;
class AppServices;
class FeedRepository;

// The state of the desktop market board: follows the bound company, loads
// its quotes, refreshes them silently every 30 s and rotates the collapsed
// index quote every 4 s. Both timers run only while the board is `active`
// (on screen); a refresh that fell due meanwhile runs on return. A result
// counts only for the latest request and the current company.
class DesktopMarketBoardViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // Gives the repository when none was set from C++.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The bound company's code; the caller binds it.
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stateChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(int selectedGroup READ selectedGroup WRITE selectGroup NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY stateChanged)
    Q_PROPERTY(bool hasQuotes READ hasQuotes NOTIFY stateChanged)
    // 0 no company, 1 live, 2 loading, 3 unavailable.
    Q_PROPERTY(int status READ status NOTIFY stateChanged)
    // "实时", "更新中", "暂不可用"; empty without a company.
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    // The message shown in place of the rows (empty when rows show) and its action.
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString collapsedMessage READ collapsedMessage NOTIFY stateChanged)
    // "选择公司", "重试" or empty.
    Q_PROPERTY(QString messageActionLabel READ messageActionLabel NOTIFY stateChanged)
    Q_PROPERTY(tvr::MarketQuoteRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int rotationIndex READ rotationIndex NOTIFY stateChanged)
    Q_PROPERTY(tvr::MarketQuoteRowData collapsedQuote READ collapsedQuote NOTIFY stateChanged)

public:
    static inline const QString kNoCompany = QStringLiteral("选择公司后查看行情");
    static inline const QString kSelectCompany = QStringLiteral("选择公司");
    static inline const QString kLoading = QStringLiteral("正在加载行情…");
    static inline const QString kRetry = QStringLiteral("重试");
    static inline const QString kEmpty = QStringLiteral("暂无行情数据");
    static inline const QString kFallbackError = QStringLiteral("行情加载失败，请稍后重试");
    static inline const QString kLive = QStringLiteral("实时");
    static inline const QString kUpdating = QStringLiteral("更新中");
    static inline const QString kUnavailable = QStringLiteral("暂不可用");
    static constexpr std::chrono::milliseconds kRefreshInterval{30'000};
    static constexpr std::chrono::milliseconds kRotationInterval{4'000};

    explicit DesktopMarketBoardViewModel(QObject *parent = nullptr);
    ~DesktopMarketBoardViewModel() override;

    // C++ callers and tests: the repository, intervals and a monotonic clock (ms).
    void setRepository(std::shared_ptr<FeedRepository> repository);
    void setIntervals(std::chrono::milliseconds refresh, std::chrono::milliseconds rotation);
    void setClock(std::function<qint64()> clock);

    AppServices *services() const;
    void setServices(AppServices *services);
    QString stockCode() const { return m_stockCode; }
    // Following the bound company: a new code resets the board and loads.
    void setStockCode(const QString &code);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    int selectedGroup() const { return int(m_group); }
    Q_INVOKABLE void selectGroup(int group);
    Q_INVOKABLE QString groupLabel(int group) const;
    Q_INVOKABLE QString groupName(int group) const;
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasCompany() const { return !m_stockCode.isEmpty(); }
    bool hasQuotes() const { return m_quotes.has_value(); }
    const std::optional<FeedMarketQuotes> &quotes() const { return m_quotes; }
    int status() const;
    QString statusText() const;
    QString message() const;
    QString collapsedMessage() const;
    QString messageActionLabel() const;
    MarketQuoteRowListModel *rows() const { return m_rows; }
    int rotationIndex() const { return m_rotationIndex; }
    MarketQuoteRowData collapsedQuote() const;
    // Quote requests sent and not yet answered.
    int requestsInFlight() const { return m_inFlight; }

    Q_INVOKABLE void retry();
    // The timers' work, callable directly.
    void refreshTick();
    void rotationTick();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void servicesChanged();
    void activeChanged();
    void expandedChanged();
    void stateChanged();

private:
    void requestQuotes(bool showLoading);
    QCoro::Task<void> fetchQuotes(QString code);
    QString messageFor(const QList<FeedMarketQuote> &list) const;
    void publish();
    std::shared_ptr<FeedRepository> repository();

    QPointer<AppServices> m_services;
    std::shared_ptr<FeedRepository> m_repository;
    MarketQuoteRowListModel *m_rows;
    ActivePoll *m_refreshPoll;
    ActivePoll *m_rotationPoll;
    LatestRequest m_requests{this};
    FeedMarketQuoteGroup m_group = FeedMarketQuoteGroup::indices;
    std::optional<FeedMarketQuotes> m_quotes;
    QString m_stockCode;
    std::optional<QString> m_errorMessage;
    bool m_isLoading = false;
    bool m_active = false;
    bool m_expanded = false;
    int m_rotationIndex = 0;
    int m_inFlight = 0;
};

} // namespace tvr
