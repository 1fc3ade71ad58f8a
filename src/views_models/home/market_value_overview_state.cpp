/*
 * Loads one stock's snapshot, time trend, K-line and overview statistics and turns them into
 * display values. setInputs drives it: it stores the inputs and queues loads through afterFrame.
 * Each load is a coroutine that copies what it needs, waits, and before writing checks that the
 * object is alive, not disposed and still on the same code. applyMarket and applyKline replace the
 * chart data, raise a revision and notify, and the getters derive their results from those members
 * on each call. Disposal is one-way, and results that arrive after it are dropped.
 */
#include "views_models/home/market_value_overview_state.h"

#include "common/task_launcher.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "views_models/market/order_book_level_list_model.h"

#include <QPointer>
#include <QTimer>

namespace tvr {

namespace {

// A failure of any one request discards the whole load, so each is settled
// into "a value or nothing" first and the three are judged together.
template<typename T>
QCoro::Task<std::optional<T>> settled(QCoro::Task<T> task)
{
    try {
        // The wait has to sit inside the try, because a failed task rethrows its exception at
        // co_await. Only exceptions derived from std::exception become an empty value.
        co_return co_await std::move(task);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

} // namespace

QString MarketValueOverviewState::klinePeriodKey(KlinePeriod period)
{
    switch (period) {
    case DayKline:
        // The day period leaves the switch for the shared return, so a value outside the enum also
        // gets the day key.
        break;
    case MonthKline:
        return QStringLiteral("mk");
    case YearKline:
        return QStringLiteral("yk");
    }
    return QStringLiteral("dk");
}

QString MarketValueOverviewState::klinePeriodLabel(KlinePeriod period)
{
    switch (period) {
    case DayKline:
        break;
    case MonthKline:
        return QStringLiteral("月");
    case YearKline:
        return QStringLiteral("年");
    }
    return QStringLiteral("日");
}

MarketValueOverviewState::StatTone MarketValueOverviewState::statToneOf(const QString &tone)
{
    // The whole word must match after lowering: "UP" gives RiseStat, while "upward" stays neutral.
    const QString word = tone.toLower();
    if (word == u"positive" || word == u"rise" || word == u"up")
        return RiseStat;
    if (word == u"negative" || word == u"fall" || word == u"down")
        return FallStat;
    return NeutralStat;
}

MarketValueOverviewState::MarketValueOverviewState(std::shared_ptr<FeedRepository> feedRepository, Options options,
                                                   QObject *parent)
    : QObject(parent)
    , m_feedRepository(std::move(feedRepository))
    , m_options(std::move(options))
    , m_asks(new OrderBookLevelListModel(this))
    , m_bids(new OrderBookLevelListModel(this))
{
}

MarketValueOverviewState::~MarketValueOverviewState() = default;

void MarketValueOverviewState::setInputs(Inputs inputs)
{
    if (m_disposed)
        return;
    // The old inputs are kept for the comparisons below, while the new ones are already in place
    // when inputsChanged is emitted and when a queued load runs.
    const Inputs previous = std::exchange(m_inputs, std::move(inputs));
    if (previous.stockCode != m_inputs.stockCode || previous.stockName != m_inputs.stockName)
        emit inputsChanged();
    if (!m_started) {
        m_started = true;
        scheduleMarketLoad(false);
        scheduleStatsLoad(false);
        return;
    }
    // Codes are compared untrimmed here, though the loads trim them, so a change in surrounding
    // blanks alone also forces a reload.
    const bool newCode = previous.stockCode != m_inputs.stockCode;
    if (newCode || previous.repository != m_inputs.repository || previous.itemDelivery != m_inputs.itemDelivery)
        scheduleMarketLoad(true);
    // A new repository or item delivery does not reach this branch, as the statistics come from
    // m_feedRepository, which is fixed at construction.
    if (newCode)
        scheduleStatsLoad(true);
}

void MarketValueOverviewState::dispose()
{
    // Running requests are not cancelled and loaded data stays readable; the flag is tested when a
    // queued callback starts and again after each load's waits.
    m_disposed = true;
}

void MarketValueOverviewState::afterFrame(std::function<void()> callback)
{
    // The scheduler may run the callback after this object is gone. The callbacks capture a raw
    // this, so the QPointer must be tested before they are called.
    QPointer<MarketValueOverviewState> self(this);
    auto guarded = [self, callback = std::move(callback)] {
        if (self && !self->m_disposed)
            callback();
    };
    if (m_options.afterFrame)
        m_options.afterFrame(std::move(guarded));
    else
        QTimer::singleShot(0, this, std::move(guarded));
}

void MarketValueOverviewState::scheduleMarketLoad(bool force)
{
    // The load reads m_inputs when the callback runs, not when it is queued, so inputs changed
    // before the frame are the ones used.
    afterFrame([this, force] { launchTask(loadMarketData(force), QStringLiteral("market overview load")); });
}

void MarketValueOverviewState::scheduleStatsLoad(bool force)
{
    afterFrame([this, force] { launchTask(loadOverviewStats(force), QStringLiteral("market overview stats")); });
}

QCoro::Task<void> MarketValueOverviewState::loadMarketData(bool force)
{
    const QString code = m_inputs.stockCode.trimmed();
    // This copy keeps the repository alive across the waits even if setInputs replaces the member
    // meanwhile.
    const std::shared_ptr<StockRepository> repository = m_inputs.repository;
    if (code.isEmpty() || !repository)
        co_return;
    if (!force && code == m_marketStockCode)
        co_return;
    // Recorded before the first wait, so an older load for another code finds a mismatch when it
    // resumes and gives up.
    m_marketStockCode = code;
    // The period is remembered because the user may select another one while the requests run.
    const KlinePeriod period = m_klinePeriod;
    m_loadingMarket = true;
    m_loadingKline = true;
    emit loadingChanged();

    QPointer<MarketValueOverviewState> self(this);
    // All three start before the first wait, so they are in flight together.
    auto snapshotCall = settled(repository->fetchStockMarketSnapshot(code));
    auto trendCall = settled(repository->fetchTimeTrend(code));
    const QString periodKey = klinePeriodKey(period);
    auto klineCall = settled(repository->fetchKline(code, periodKey));
    // The outer optional tells whether the request succeeded, the inner one whether it brought a
    // snapshot. A successful reply without a snapshot therefore still counts as success and keeps
    // the trend and K-line.
    std::optional<std::optional<StockMarketSnapshot>> snapshot = co_await std::move(snapshotCall);
    std::optional<TimeTrendSeries> trend = co_await std::move(trendCall);
    std::optional<QList<KlinePoint>> kline = co_await std::move(klineCall);

    // self must be tested first, since the members cannot be read once the object is destroyed. A
    // load for another code leaves the loading flags to the newer load.
    if (!self || self->m_disposed || self->m_marketStockCode != code)
        co_return;
    // If the period changed during the wait, the K-line and its loading flag belong to loadKline,
    // and this load touches neither.
    const bool samePeriod = m_klinePeriod == period;
    if (snapshot && trend && kline) {
        applyMarket(std::move(*snapshot), std::move(*trend));
        if (samePeriod)
            applyKline(std::move(*kline));
    } else {
        // One failed request clears all the market data, so values of a previous stock are not
        // left on display.
        applyMarket(std::nullopt, TimeTrendSeries());
        if (samePeriod)
            applyKline({});
    }
    // The flags drop after the data is applied, so handlers of marketChanged still see
    // loadingMarket as true.
    m_loadingMarket = false;
    if (samePeriod)
        m_loadingKline = false;
    emit loadingChanged();
}

void MarketValueOverviewState::selectKlinePeriod(KlinePeriod period)
{
    if (m_disposed || period == m_klinePeriod)
        return;
    // The period is set before the request starts because loadKline compares against it. The old
    // points remain until the reply replaces them.
    m_klinePeriod = period;
    m_loadingKline = true;
    emit klinePeriodChanged();
    emit loadingChanged();
    launchTask(loadKline(period), QStringLiteral("market overview k-line"));
}

QCoro::Task<void> MarketValueOverviewState::loadKline(KlinePeriod period)
{
    const QString code = m_inputs.stockCode.trimmed();
    const std::shared_ptr<StockRepository> repository = m_inputs.repository;
    if (code.isEmpty() || !repository) {
        // Nothing can be requested, so the flag raised by selectKlinePeriod is lowered here.
        if (period == m_klinePeriod) {
            m_loadingKline = false;
            emit loadingChanged();
        }
        co_return;
    }
    QPointer<MarketValueOverviewState> self(this);
    const QString periodKey = klinePeriodKey(period);
    QCoro::Task<std::optional<QList<KlinePoint>>> fetching = settled(repository->fetchKline(code, periodKey));
    std::optional<QList<KlinePoint>> points = co_await std::move(fetching);
    // With quick switches from day to month to year, the month reply fails the period test and is
    // dropped, leaving the flag to the year request.
    if (!self || self->m_disposed || self->m_marketStockCode != code || self->m_klinePeriod != period)
        co_return;
    // A failed request gives an empty chart instead of keeping the points of the previous period.
    applyKline(points ? std::move(*points) : QList<KlinePoint>());
    m_loadingKline = false;
    emit loadingChanged();
}

QCoro::Task<void> MarketValueOverviewState::loadOverviewStats(bool force)
{
    const QString code = m_inputs.stockCode.trimmed();
    const std::shared_ptr<FeedRepository> repository = m_feedRepository;
    if (code.isEmpty() || !repository)
        co_return;
    if (!force && code == m_statsStockCode)
        co_return;
    m_statsStockCode = code;
    QPointer<MarketValueOverviewState> self(this);
    QCoro::Task<std::optional<QList<FeedOverviewStat>>> fetching = settled(repository->fetchOverviewStats(code));
    std::optional<QList<FeedOverviewStat>> stats = co_await std::move(fetching);
    if (!self || self->m_disposed || self->m_statsStockCode != code)
        co_return;
    // A failure is stored as an empty list and still announced, so the previous stock's statistics
    // disappear.
    m_overviewStats = stats.value_or(QList<FeedOverviewStat>());
    emit statsChanged();
}

void MarketValueOverviewState::selectMobileChartTab(ChartTab tab)
{
    if (tab == m_mobileChartTab)
        return;
    m_mobileChartTab = tab;
    emit mobileChartTabChanged();
}

void MarketValueOverviewState::applyMarket(std::optional<StockMarketSnapshot> snapshot, TimeTrendSeries series)
{
    m_snapshot = std::move(snapshot);
    m_timeTrend = std::move(series);
    // Raised on every apply, even for empty data, so that chart inputs built before and after
    // differ in revision.
    ++m_timeRevision;
    // At most the first five levels of each side are shown: ten asks become five, three stay
    // three, and no snapshot empties the list.
    m_asks->assign(m_snapshot ? m_snapshot->asks.mid(0, 5) : QList<OrderBookLevel>());
    m_bids->assign(m_snapshot ? m_snapshot->bids.mid(0, 5) : QList<OrderBookLevel>());
    emit marketChanged();
    // The K-line chart draws over the time trend too.
    emit klineChanged();
}

void MarketValueOverviewState::applyKline(QList<KlinePoint> points)
{
    m_klinePoints = std::move(points);
    ++m_klineRevision;
    emit klineChanged();
}

QString MarketValueOverviewState::stockDisplayName() const
{
    // A blank snapshot name counts as missing and falls back to the name from the inputs.
    if (m_snapshot && !m_snapshot->name.trimmed().isEmpty())
        return m_snapshot->name.trimmed();
    return m_inputs.stockName.trimmed();
}

QString MarketValueOverviewState::priceText() const
{
    return m_snapshot ? MarketValueNumberTexts::price(m_snapshot->lastPrice) : QString();
}

QString MarketValueOverviewState::changeRateText() const
{
    return m_snapshot ? MarketValueNumberTexts::signedRate(m_snapshot->changeRate) : QString();
}

QString MarketValueOverviewState::volumeText() const
{
    return m_snapshot ? MarketValueNumberTexts::volume(m_snapshot->volume) : QString();
}

QString MarketValueOverviewState::amountText() const
{
    return m_snapshot ? MarketValueNumberTexts::amount(m_snapshot->amount) : QString();
}

int MarketValueOverviewState::direction() const
{
    return MarketValueNumberTexts::direction(m_snapshot);
}

QString MarketValueOverviewState::quoteTime() const
{
    // The label of the last trend point serves as the quote time, so it is empty until a trend
    // with points has loaded.
    return m_timeTrend.points.isEmpty() ? QString() : m_timeTrend.points.last().label;
}

double MarketValueOverviewState::previousClose() const
{
    return m_snapshot ? m_snapshot->previousCloseValue() : 0;
}

bool MarketValueOverviewState::suspended() const
{
    return m_snapshot && m_snapshot->isSuspended();
}

StockChartInput MarketValueOverviewState::timeChartData() const
{
    StockChartInput input;
    input.revision = m_timeRevision;
    input.series = m_timeTrend;
    return input;
}

StockChartInput MarketValueOverviewState::klineChartData() const
{
    StockChartInput input;
    // Both counters go into one number, so a change of either the trend or the K-line changes it:
    // revisions 2 and 3 give 2 * 1000003 + 3 = 2000009.
    input.revision = m_timeRevision * 1'000'003 + m_klineRevision;
    input.series = m_timeTrend;
    input.klinePoints = m_klinePoints;
    return input;
}

bool MarketValueOverviewState::hasOrderBook() const
{
    // One filled side is enough. The snapshot's full lists are tested, not the shortened models.
    return m_snapshot && (!m_snapshot->asks.isEmpty() || !m_snapshot->bids.isEmpty());
}

QList<MarketValueNumberTexts::Stat> MarketValueOverviewState::stats() const
{
    return MarketValueNumberTexts::marketStats(m_overviewStats);
}

QStringList MarketValueOverviewState::statLabels() const
{
    // Labels, values and tones are built from the same stats() order, so equal indexes describe
    // the same statistic.
    QStringList labels;
    for (const auto &stat : stats())
        labels.append(stat.label);
    return labels;
}

QStringList MarketValueOverviewState::statValues() const
{
    QStringList values;
    for (const auto &stat : stats())
        values.append(stat.value);
    return values;
}

QList<int> MarketValueOverviewState::statTones() const
{
    QList<int> tones;
    for (const auto &stat : stats())
        tones.append(statToneOf(stat.tone));
    return tones;
}

} // namespace tvr
