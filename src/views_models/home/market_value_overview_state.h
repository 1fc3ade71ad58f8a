#pragma once

#include "common/frame_scheduler.h"
#include "domain/models/feed_overview_stat.h"
#include "domain/models/kline_point.h"
#include "domain/models/stock_market_snapshot.h"
#include "domain/models/time_trend_series.h"
#include "views_models/home/market_value_number_texts.h"
#include "views_models/market/order_book_level_list_model.h"
#include "views_models/market/stock_chart_input.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace tvr {

class FeedRepository;
class StockRepository;

// The market overview of one daily brief card: snapshot, time trend and
// K-line of the bound company, loaded together through its StockRepository
// after the card's first frame, and its three overview statistics. Belongs to
// the feed item's row, not to a delegate, so scrolling away and back keeps it.
// Results apply only while the state is shown and only for the stock code
// (and, for the K-line, the period) most recently asked for.
class MarketValueOverviewState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY inputsChanged)
    Q_PROPERTY(QString stockDisplayName READ stockDisplayName NOTIFY marketChanged)
    Q_PROPERTY(bool loadingMarket READ loadingMarket NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingKline READ loadingKline NOTIFY loadingChanged)
    Q_PROPERTY(KlinePeriod klinePeriod READ klinePeriod NOTIFY klinePeriodChanged)
    Q_PROPERTY(ChartTab mobileChartTab READ mobileChartTab NOTIFY mobileChartTabChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY marketChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY marketChanged)
    Q_PROPERTY(QString changeRateText READ changeRateText NOTIFY marketChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY marketChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY marketChanged)
    Q_PROPERTY(int direction READ direction NOTIFY marketChanged)
    Q_PROPERTY(QString quoteTime READ quoteTime NOTIFY marketChanged)
    Q_PROPERTY(double previousClose READ previousClose NOTIFY marketChanged)
    Q_PROPERTY(bool suspended READ suspended NOTIFY marketChanged)
    Q_PROPERTY(tvr::StockChartInput timeChartData READ timeChartData NOTIFY marketChanged)
    Q_PROPERTY(tvr::StockChartInput klineChartData READ klineChartData NOTIFY klineChanged)
    Q_PROPERTY(tvr::OrderBookLevelListModel *asks READ asks CONSTANT)
    Q_PROPERTY(tvr::OrderBookLevelListModel *bids READ bids CONSTANT)
    Q_PROPERTY(bool hasOrderBook READ hasOrderBook NOTIFY marketChanged)
    Q_PROPERTY(QStringList statLabels READ statLabels NOTIFY statsChanged)
    Q_PROPERTY(QStringList statValues READ statValues NOTIFY statsChanged)
    Q_PROPERTY(QList<int> statTones READ statTones NOTIFY statsChanged)

public:
    // The chart a phone-width card shows; the wide card shows both.
    enum ChartTab { Time, Kline };
    Q_ENUM(ChartTab)
    enum KlinePeriod { DayKline, MonthKline, YearKline };
    Q_ENUM(KlinePeriod)
    // The colour of a statistic's value, read once from the server's tone word.
    enum StatTone { NeutralStat, RiseStat, FallStat };
    Q_ENUM(StatTone)

    // The card's inputs as the feed list hands them on each build. The item
    // delivery counts feed item objects: a reload that brings a new object for
    // the same card bumps it.
    struct Inputs
    {
        QString stockCode;
        QString stockName;
        std::shared_ptr<StockRepository> repository;
        quint64 itemDelivery = 0;
    };

    struct Options
    {
        // Runs a callback after the card's next frame; the next event-loop turn when empty.
        FrameScheduler afterFrame;
    };

    // The period's key in a K-line request ("dk", "mk", "yk") and its caption (日, 月, 年).
    Q_INVOKABLE static QString klinePeriodKey(tvr::MarketValueOverviewState::KlinePeriod period);
    Q_INVOKABLE static QString klinePeriodLabel(tvr::MarketValueOverviewState::KlinePeriod period);
    // "positive", "rise", "up" (any case) rise; "negative", "fall", "down" fall; anything else is neutral.
    static StatTone statToneOf(const QString &tone);

    MarketValueOverviewState(std::shared_ptr<FeedRepository> feedRepository, Options options = {},
                             QObject *parent = nullptr);
    ~MarketValueOverviewState() override;

    // The first call starts both loads after the next frame; later calls
    // reload the market data for a new code, repository or item delivery, and
    // the statistics for a new code only.
    void setInputs(Inputs inputs);
    // The card left the feed: later results and scheduled loads change nothing.
    void dispose();

    // A period other than the selected one reloads the K-line only.
    Q_INVOKABLE void selectKlinePeriod(tvr::MarketValueOverviewState::KlinePeriod period);
    // Loads nothing.
    Q_INVOKABLE void selectMobileChartTab(tvr::MarketValueOverviewState::ChartTab tab);

    QString stockCode() const { return m_inputs.stockCode; }
    QString stockDisplayName() const;
    bool loadingMarket() const { return m_loadingMarket; }
    bool loadingKline() const { return m_loadingKline; }
    KlinePeriod klinePeriod() const { return m_klinePeriod; }
    ChartTab mobileChartTab() const { return m_mobileChartTab; }
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    const std::optional<StockMarketSnapshot> &snapshot() const { return m_snapshot; }
    const TimeTrendSeries &timeTrend() const { return m_timeTrend; }
    const QList<KlinePoint> &klinePoints() const { return m_klinePoints; }
    QString priceText() const;
    QString changeRateText() const;
    QString volumeText() const;
    QString amountText() const;
    int direction() const;
    QString quoteTime() const;
    double previousClose() const;
    bool suspended() const;
    StockChartInput timeChartData() const;
    StockChartInput klineChartData() const;
    OrderBookLevelListModel *asks() const { return m_asks; }
    OrderBookLevelListModel *bids() const { return m_bids; }
    bool hasOrderBook() const;
    QList<MarketValueNumberTexts::Stat> stats() const;
    QStringList statLabels() const;
    QStringList statValues() const;
    // StatTone values.
    QList<int> statTones() const;

signals:
    void inputsChanged();
    void loadingChanged();
    void klinePeriodChanged();
    void mobileChartTabChanged();
    void marketChanged();
    void klineChanged();
    void statsChanged();

private:
    void scheduleMarketLoad(bool force);
    void scheduleStatsLoad(bool force);
    void afterFrame(std::function<void()> callback);
    QCoro::Task<void> loadMarketData(bool force);
    QCoro::Task<void> loadKline(KlinePeriod period);
    QCoro::Task<void> loadOverviewStats(bool force);
    void applyMarket(std::optional<StockMarketSnapshot> snapshot, TimeTrendSeries series);
    void applyKline(QList<KlinePoint> points);

    std::shared_ptr<FeedRepository> m_feedRepository;
    Options m_options;
    Inputs m_inputs;
    bool m_started = false;
    bool m_disposed = false;

    std::optional<StockMarketSnapshot> m_snapshot;
    TimeTrendSeries m_timeTrend;
    QList<KlinePoint> m_klinePoints;
    QList<FeedOverviewStat> m_overviewStats;
    KlinePeriod m_klinePeriod = DayKline;
    ChartTab m_mobileChartTab = Time;
    QString m_marketStockCode;
    QString m_statsStockCode;
    bool m_loadingMarket = false;
    bool m_loadingKline = false;
    qint64 m_timeRevision = 0;
    qint64 m_klineRevision = 0;
    OrderBookLevelListModel *m_asks = nullptr;
    OrderBookLevelListModel *m_bids = nullptr;
};

} // namespace tvr
