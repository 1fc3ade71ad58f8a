#pragma once

#include "common/latest_request.h"
#include "domain/models/kline_point.h"
#include "domain/models/stock_market_snapshot.h"
#include "domain/models/time_trend_series.h"
#include "views_models/market/order_book_level_list_model.h"
#include "views_models/market/stock_chart_input.h"
#include "views_models/market/stock_quote_format.h"
#include "views_models/market/stock_quote_metric_list_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class AppServices;
class StockContext;
class StockRepository;

// The state of the stock detail page: which company it shows (the given code,
// or the bound company while none is given), its quote snapshot, the chart of
// the selected tab and the snapshot poll. The poll runs every 3 s only while
// the page is on screen (`active`) and the market is open; a tick is skipped
// while a snapshot load runs, and coming back on screen during trading
// refreshes at once. Answers are dropped when the company changed, a chart
// answer also when a newer chart request started, a snapshot when a newer
// one was already shown.
class StockDetailViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The requested code; blank means the bound company.
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stockCodeChanged)
    // The page is on screen (not covered, shown, window not minimised).
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // The code whose data is held and loaded.
    Q_PROPERTY(QString shownCode READ shownCode NOTIFY stateChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY stateChanged)
    Q_PROPERTY(QString displayCode READ displayCode NOTIFY stateChanged)
    // The snapshot's own code; empty without a snapshot.
    Q_PROPERTY(QString snapshotCode READ snapshotCode NOTIFY stateChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY stateChanged)
    Q_PROPERTY(bool loadingSnapshot READ loadingSnapshot NOTIFY stateChanged)
    Q_PROPERTY(bool loadingChart READ loadingChart NOTIFY stateChanged)
    Q_PROPERTY(bool summaryLoading READ summaryLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // Only the error panel shows: an error and no snapshot.
    Q_PROPERTY(bool showErrorPanel READ showErrorPanel NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY stateChanged)
    // "time", "dk", "wk" or "mk".
    Q_PROPERTY(QString activeTab READ activeTab WRITE selectTab NOTIFY stateChanged)
    Q_PROPERTY(ChartTab chartTab READ chartTab NOTIFY stateChanged)
    Q_PROPERTY(QString chartMode READ chartMode NOTIFY stateChanged)
    Q_PROPERTY(tvr::StockChartInput chartData READ chartData NOTIFY chartDataChanged)
    Q_PROPERTY(double chartPreviousClose READ chartPreviousClose NOTIFY stateChanged)
    Q_PROPERTY(bool chartSuspended READ chartSuspended NOTIFY stateChanged)
    Q_PROPERTY(tvr::StockQuoteSummary summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(tvr::StockQuoteMetricListModel *webMetrics READ webMetrics CONSTANT)
    Q_PROPERTY(tvr::StockQuoteMetricListModel *compactMetrics READ compactMetrics CONSTANT)
    Q_PROPERTY(tvr::StockQuoteMetricListModel *marketDataMetrics READ marketDataMetrics CONSTANT)
    Q_PROPERTY(tvr::OrderBookLevelListModel *asks READ asks CONSTANT)
    Q_PROPERTY(tvr::OrderBookLevelListModel *bids READ bids CONSTANT)
    Q_PROPERTY(int askCount READ askCount NOTIFY stateChanged)
    Q_PROPERTY(int bidCount READ bidCount NOTIFY stateChanged)

public:
    using Clock = std::function<QDateTime()>;

    // The chart tabs: the trading day and the daily, weekly and monthly candles.
    enum ChartTab { TimeTab, DayTab, WeekTab, MonthTab };
    Q_ENUM(ChartTab)
    // The tab of a tab key; an unknown key is the trading day.
    static ChartTab chartTabOf(const QString &key);

    static inline const QString kUnbound = QStringLiteral("当前账号未绑定公司");
    static inline const QString kSnapshotFailed = QStringLiteral("股票行情加载失败，请稍后重试");
    static inline const QString kNoName = QStringLiteral("未绑定股票");
    static constexpr std::chrono::milliseconds kPollInterval{3'000};

    explicit StockDetailViewModel(QObject *parent = nullptr);
    ~StockDetailViewModel() override;

    // C++ callers and tests; the services' otherwise.
    void setRepository(std::shared_ptr<StockRepository> repository);
    void setStockContext(StockContext *context);
    void setClock(Clock clock);
    void setPollInterval(std::chrono::milliseconds interval);

    AppServices *services() const;
    void setServices(AppServices *services);
    QString stockCode() const { return m_requestedInput; }
    void setStockCode(const QString &code);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    QString shownCode() const { return m_stockCode; }
    QString displayName() const;
    QString displayCode() const;
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    QString snapshotCode() const { return m_snapshot ? m_snapshot->code.trimmed() : QString(); }
    const std::optional<StockMarketSnapshot> &snapshot() const { return m_snapshot; }
    bool loadingSnapshot() const { return m_loadingSnapshot; }
    // The shown tab's chart is on its way (the loading veil).
    bool loadingChart() const { return !m_loadStarted || isChartTabLoading(m_activeTab); }
    // The latest chart request of `tab` for the shown company still runs.
    Q_INVOKABLE bool isChartTabLoading(const QString &tab) const { return m_chartLoads.contains(tab); }
    bool summaryLoading() const { return m_loadingSnapshot && !m_snapshot; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool showErrorPanel() const { return m_errorMessage.has_value() && !m_snapshot; }
    bool isRefreshing() const { return m_refreshing; }
    QString activeTab() const { return m_activeTab; }
    ChartTab chartTab() const { return chartTabOf(m_activeTab); }
    Q_INVOKABLE void selectTab(const QString &tab);
    QString chartMode() const;
    StockChartInput chartData() const;
    double chartPreviousClose() const;
    bool chartSuspended() const;
    StockQuoteSummary summary() const;
    StockQuoteMetricListModel *webMetrics() const { return m_webMetrics; }
    StockQuoteMetricListModel *compactMetrics() const { return m_compactMetrics; }
    StockQuoteMetricListModel *marketDataMetrics() const { return m_marketDataMetrics; }
    OrderBookLevelListModel *asks() const { return m_asks; }
    OrderBookLevelListModel *bids() const { return m_bids; }
    int askCount() const { return m_asks->count(); }
    int bidCount() const { return m_bids->count(); }
    bool isPolling() const { return m_pollTimer.isActive(); }
    int snapshotLoadsInFlight() const { return m_snapshotsInFlight; }
    int chartLoadsInFlight() const { return m_chartsInFlight; }

    // Pull to refresh: the snapshot and the chart, their loading states shown.
    Q_INVOKABLE void refresh();
    // The error panel's retry: the whole company again.
    Q_INVOKABLE void retry();
    // The poll's work, callable directly.
    void pollTick();

    void classBegin() override;
    void componentComplete() override;

signals:
    void servicesChanged();
    void stockCodeChanged();
    void activeChanged();
    void stateChanged();
    void chartDataChanged();

private:
    QString resolvedCode() const;
    QString boundCode() const;
    void resolve();
    void loadStock(const QString &code);
    QCoro::Task<void> runLoadStock(QString code);
    QCoro::Task<void> refreshSnapshot(QString code, bool silent);
    QCoro::Task<void> loadActiveChart(QString code, bool silent);
    QCoro::Task<void> runRefresh(QString code);
    void updatePoll();
    bool marketOpen() const;
    void bumpChart();
    void publish();
    std::shared_ptr<StockRepository> repository();
    StockContext *stockContext() const;

    QPointer<AppServices> m_services;
    QPointer<StockContext> m_stockContext;
    QMetaObject::Connection m_contextConnection;
    std::shared_ptr<StockRepository> m_repository;
    Clock m_clock;
    QTimer m_pollTimer;
    StockQuoteMetricListModel *m_webMetrics;
    StockQuoteMetricListModel *m_compactMetrics;
    StockQuoteMetricListModel *m_marketDataMetrics;
    OrderBookLevelListModel *m_asks;
    OrderBookLevelListModel *m_bids;
    LatestRequest m_chartRequests{this};

    QString m_requestedInput;
    std::optional<QString> m_requestedStockCode;
    QString m_stockCode;
    std::optional<StockMarketSnapshot> m_snapshot;
    std::optional<QDateTime> m_snapshotArrivedAt;
    TimeTrendSeries m_series;
    QList<KlinePoint> m_kline;
    QString m_activeTab = QStringLiteral("time");
    qint64 m_chartRevision = 1;
    bool m_loadingSnapshot = true;
    // Until the first load starts, the chart counts as loading.
    bool m_loadStarted = false;
    // Per tab, the serial of its latest chart request still running.
    QHash<QString, quint64> m_chartLoads;
    quint64 m_chartSerial = 0;
    std::optional<QString> m_errorMessage;
    bool m_refreshing = false;
    bool m_active = false;
    bool m_complete = false;
    // The first loads of the shown company finished: the poll may run.
    bool m_pollEnabled = false;
    // The first loads of the company shown; loading another one makes them stale.
    LatestRequest m_stockLoads{this};
    // Snapshot requests are numbered; an answer older than the one shown is dropped.
    quint64 m_snapshotSerial = 0;
    quint64 m_shownSnapshotSerial = 0;
    int m_snapshotsInFlight = 0;
    int m_chartsInFlight = 0;
};

} // namespace tvr
