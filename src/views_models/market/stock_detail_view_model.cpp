/*
 * Supplies the page with one company's quote, order book and chart and keeps the quote fresh. The
 * requested code and the bound company lead to resolve(), which calls loadStock() when the
 * resulting code is new; its coroutine fetches the snapshot and the chart side by side and then
 * lets the poll start. The coroutines write their answers to the members, and publish() refills
 * the list models and emits stateChanged(). Because loads overlap and may outlast the company or
 * the object, tickets, serials and the code are checked after a wait. Until componentComplete() is
 * called, resolve() does nothing.
 */
#include "views_models/market/stock_detail_view_model.h"

#include "app/app_services.h"
#include "common/task_launcher.h"
#include "data/repositories/stock_repository.h"
#include "state/stock_context.h"

namespace tvr {

namespace {

const QString kTimeTab = QStringLiteral("time");

bool isChartTab(const QString &tab)
{
    return tab == kTimeTab || tab == QLatin1String("dk") || tab == QLatin1String("wk") || tab == QLatin1String("mk");
}

} // namespace

StockDetailViewModel::StockDetailViewModel(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_pollTimer(this)
    , m_webMetrics(new StockQuoteMetricListModel(this))
    , m_compactMetrics(new StockQuoteMetricListModel(this))
    , m_marketDataMetrics(new StockQuoteMetricListModel(this))
    , m_asks(new OrderBookLevelListModel(this))
    , m_bids(new OrderBookLevelListModel(this))
{
    m_pollTimer.setInterval(kPollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &StockDetailViewModel::pollTick);
    publish();
}

StockDetailViewModel::~StockDetailViewModel() = default;

void StockDetailViewModel::setRepository(std::shared_ptr<StockRepository> repository)
{
    m_repository = std::move(repository);
}

void StockDetailViewModel::setStockContext(StockContext *context)
{
    if (m_stockContext == context)
        return;
    disconnect(m_contextConnection);
    m_stockContext = context;
    if (context)
        m_contextConnection = connect(context, &StockContext::changed, this, [this] {
            resolve();
            // The bound name may be the display name.
            emit stateChanged();
        });
    resolve();
}

void StockDetailViewModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void StockDetailViewModel::setPollInterval(std::chrono::milliseconds interval)
{
    m_pollTimer.setInterval(interval);
}

AppServices *StockDetailViewModel::services() const
{
    return m_services;
}

void StockDetailViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
    if (services && !m_stockContext)
        setStockContext(services->stockContext());
}

// Taken from the services on first need and then kept; one given through setRepository() comes
// first. The result may be null, and the loads then end without a request.
std::shared_ptr<StockRepository> StockDetailViewModel::repository()
{
    if (!m_repository && m_services)
        m_repository = m_services->stockRepository();
    return m_repository;
}

StockContext *StockDetailViewModel::stockContext() const
{
    return m_stockContext;
}

void StockDetailViewModel::setStockCode(const QString &code)
{
    if (m_requestedInput == code)
        return;
    m_requestedInput = code;
    emit stockCodeChanged();
    resolve();
}

void StockDetailViewModel::setActive(bool active)
{
    if (m_active == active)
        return;
    // Set before pollTick() runs, which does nothing while the page counts as inactive.
    m_active = active;
    emit activeChanged();
    // Back on screen during trading: the quote is refreshed at once.
    if (active && m_pollEnabled)
        pollTick();
    updatePoll();
}

// QML sets the properties between classBegin() and componentComplete(), so a code and the services
// given together lead to one load, not two.
void StockDetailViewModel::classBegin()
{
    m_complete = false;
}

void StockDetailViewModel::componentComplete()
{
    m_complete = true;
    resolve();
}

QString StockDetailViewModel::boundCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

QString StockDetailViewModel::resolvedCode() const
{
    const QString given = m_requestedInput.trimmed();
    return given.isEmpty() ? boundCode() : given;
}

void StockDetailViewModel::resolve()
{
    if (!m_complete)
        return;
    const QString code = resolvedCode();
    // m_requestedStockCode is unset at first and so differs even from an empty code: the first
    // resolve() gets through, and loadStock() can report that no company is bound.
    if (m_requestedStockCode == code)
        return;
    // Recorded before the load, whose signals may lead back into resolve().
    m_requestedStockCode = code;
    loadStock(code);
}

QString StockDetailViewModel::displayName() const
{
    if (m_snapshot && !m_snapshot->name.trimmed().isEmpty())
        return m_snapshot->name.trimmed();
    const QString shown = m_stockCode.isEmpty() ? resolvedCode() : m_stockCode;
    // The bound name fits only the bound code: with A shown and B bound, the code A is displayed
    // rather than B's name.
    if (m_stockContext && !shown.isEmpty() && boundCode() == shown && !m_stockContext->stockName().trimmed().isEmpty())
        return m_stockContext->stockName().trimmed();
    if (!shown.isEmpty())
        return shown;
    return kNoName;
}

QString StockDetailViewModel::displayCode() const
{
    if (m_snapshot && !m_snapshot->code.trimmed().isEmpty())
        return m_snapshot->code.trimmed();
    const QString shown = m_stockCode.isEmpty() ? resolvedCode() : m_stockCode;
    return shown.isEmpty() ? boundCode() : shown;
}

StockDetailViewModel::ChartTab StockDetailViewModel::chartTabOf(const QString &key)
{
    static const QHash<QString, ChartTab> tabs{{kTimeTab, TimeTab},
                                               {QStringLiteral("dk"), DayTab},
                                               {QStringLiteral("wk"), WeekTab},
                                               {QStringLiteral("mk"), MonthTab}};
    return tabs.value(key, TimeTab);
}

QString StockDetailViewModel::chartMode() const
{
    return m_activeTab == kTimeTab ? QStringLiteral("time") : QStringLiteral("kline");
}

StockChartInput StockDetailViewModel::chartData() const
{
    StockChartInput input;
    input.revision = m_chartRevision;
    input.series = m_series;
    input.klinePoints = m_kline;
    return input;
}

double StockDetailViewModel::chartPreviousClose() const
{
    return m_snapshot ? m_snapshot->previousCloseValue() : 0;
}

bool StockDetailViewModel::chartSuspended() const
{
    return (m_snapshot && m_snapshot->isSuspended()) || m_series.isSuspended();
}

StockQuoteSummary StockDetailViewModel::summary() const
{
    return quote_format::summary(m_snapshot ? &*m_snapshot : nullptr, m_snapshotArrivedAt);
}

void StockDetailViewModel::bumpChart()
{
    // Raised before the signal, so a handler that reads chartData() gets the new revision.
    ++m_chartRevision;
    emit chartDataChanged();
}

void StockDetailViewModel::loadStock(const QString &code)
{
    m_stockLoads.invalidate();
    m_pollEnabled = false;
    updatePoll();
    // Whatever is in flight belongs to the company shown before.
    m_chartRequests.invalidate();
    m_chartLoads.clear();
    m_loadStarted = true;
    // Snapshot requests numbered up to here can no longer land, even when the code stays the same,
    // as on a retry. With 7 issued and 5 shown, the mark moves to 7: answers 6 and 7 are dropped,
    // and this load's own request gets 8.
    m_shownSnapshotSerial = m_snapshotSerial;
    if (code != m_stockCode) {
        // Another company's figures are never shown under this one's name.
        m_snapshot.reset();
        m_snapshotArrivedAt.reset();
        m_series = {};
        m_kline.clear();
        bumpChart();
    }
    m_stockCode = code;
    if (code.isEmpty()) {
        m_loadingSnapshot = false;
        m_errorMessage = kUnbound;
        publish();
        return;
    }
    m_loadingSnapshot = true;
    m_errorMessage.reset();
    publish();
    launchTask(runLoadStock(code), QStringLiteral("stock detail load"));
}

QCoro::Task<void> StockDetailViewModel::runLoadStock(QString code)
{
    const auto ticket = m_stockLoads.start();
    // A QCoro task starts running when it is created, so both requests are under way before the
    // first co_await.
    QCoro::Task<void> snapshot = refreshSnapshot(code, true);
    QCoro::Task<void> chart = loadActiveChart(code, true);
    // Both are awaited: each checks its owner itself.
    co_await std::move(snapshot);
    co_await std::move(chart);
    if (!ticket || code != m_stockCode)
        co_return;
    m_loadingSnapshot = false;
    // Set even when the fetches failed, since their exceptions are caught inside the two tasks;
    // the poll can then still bring a first snapshot.
    m_pollEnabled = true;
    updatePoll();
    publish();
}

QCoro::Task<void> StockDetailViewModel::refreshSnapshot(QString code, bool silent)
{
    if (code.isEmpty())
        co_return;
    const std::shared_ptr<StockRepository> source = repository();
    if (!source)
        co_return;
    const auto guard = LatestRequest::ownerGuard(this);
    const quint64 serial = ++m_snapshotSerial;
    if (!silent) {
        m_loadingSnapshot = true;
        publish();
    }
    ++m_snapshotsInFlight;
    std::optional<StockMarketSnapshot> received;
    bool failed = false;
    try {
        QCoro::Task<std::optional<StockMarketSnapshot>> pending = source->fetchStockMarketSnapshot(code);
        received = co_await std::move(pending);
    } catch (...) {
        // The repository's own message is not shown.
        failed = true;
    }
    if (!guard)
        co_return;
    // Lowered before the company check: a dropped answer would otherwise leave the count above
    // zero and block pollTick() for good.
    --m_snapshotsInFlight;
    if (code != m_stockCode)
        co_return;
    // Answers may overtake each other: if request 9 is shown first, 8 fails this test and is
    // dropped; if 8 comes first, both land in turn. A failure moves the mark too.
    if (serial > m_shownSnapshotSerial) {
        m_shownSnapshotSerial = serial;
        if (failed) {
            m_errorMessage = kSnapshotFailed;
        } else {
            // An empty answer keeps the snapshot held and clears the error. A failure keeps the
            // snapshot as well, so a company's figures once shown stay.
            if (received) {
                m_snapshot = std::move(received);
                m_snapshotArrivedAt = m_clock();
            }
            m_errorMessage.reset();
        }
    }
    if (!silent)
        m_loadingSnapshot = false;
    publish();
}

QCoro::Task<void> StockDetailViewModel::loadActiveChart(QString code, bool silent)
{
    if (code.isEmpty())
        co_return;
    const std::shared_ptr<StockRepository> source = repository();
    if (!source)
        co_return;
    const auto ticket = m_chartRequests.start();
    const QString tab = m_activeTab;
    // The veil follows this tab's latest request, whichever started it.
    const quint64 serial = ++m_chartSerial;
    m_chartLoads.insert(tab, serial);
    if (!silent)
        publish();
    ++m_chartsInFlight;
    std::optional<TimeTrendSeries> series;
    std::optional<QList<KlinePoint>> kline;
    try {
        if (tab == kTimeTab) {
            QCoro::Task<TimeTrendSeries> pending = source->fetchTimeTrend(code);
            series = co_await std::move(pending);
        } else {
            QCoro::Task<QList<KlinePoint>> pending = source->fetchKline(code, tab);
            kline = co_await std::move(pending);
        }
    } catch (...) {
        // The chart shows its empty state; no message.
    }
    // Being superseded is no reason to leave yet: while the object lives, the count and the tab's
    // entry still have to be settled.
    if (!ticket.ownerAlive())
        co_return;
    --m_chartsInFlight;
    // value() gives 0 for a tab without an entry and serials start at 1, so a request from before
    // loadStock() cleared the table does not match. If request 4 replaced 3 on one tab, the return
    // of 3 leaves the entry, and with it the veil, to 4.
    const bool latestOfTab = m_chartLoads.value(tab) == serial;
    if (latestOfTab)
        m_chartLoads.remove(tab);
    // Only the latest chart request of the shown company and tab lands.
    if (!ticket || code != m_stockCode || tab != m_activeTab) {
        if (latestOfTab && tab == m_activeTab)
            publish();
        co_return;
    }
    // A failed load lands as an empty series, unlike a failed snapshot, which leaves the old
    // figures in place.
    if (tab == kTimeTab)
        m_series = series.value_or(TimeTrendSeries{});
    else
        m_kline = kline.value_or(QList<KlinePoint>{});
    bumpChart();
    publish();
}

void StockDetailViewModel::selectTab(const QString &tab)
{
    if (tab == m_activeTab || !isChartTab(tab))
        return;
    m_activeTab = tab;
    // The chart shows the data held for its mode under the loading veil.
    bumpChart();
    publish();
    launchTask(loadActiveChart(m_stockCode, false), QStringLiteral("stock chart load"));
}

void StockDetailViewModel::refresh()
{
    if (m_refreshing || m_stockCode.isEmpty())
        return;
    // runRefresh() raises m_refreshing before it first waits, so a second call right after this
    // one is ignored.
    launchTask(runRefresh(m_stockCode), QStringLiteral("stock detail refresh"));
}

QCoro::Task<void> StockDetailViewModel::runRefresh(QString code)
{
    // Only the owner is checked afterwards, not the company: m_refreshing must fall even when
    // another company was loaded meanwhile, or refresh() would stay blocked.
    const auto guard = LatestRequest::ownerGuard(this);
    m_refreshing = true;
    publish();
    QCoro::Task<void> snapshot = refreshSnapshot(code, false);
    QCoro::Task<void> chart = loadActiveChart(code, false);
    co_await std::move(snapshot);
    co_await std::move(chart);
    if (!guard)
        co_return;
    m_refreshing = false;
    publish();
}

void StockDetailViewModel::retry()
{
    // Goes past the same-code test in resolve(), and records the code so that a later resolve()
    // does not load it a second time.
    m_requestedStockCode = resolvedCode();
    loadStock(*m_requestedStockCode);
}

bool StockDetailViewModel::marketOpen() const
{
    return StockContext::isMarketOpenAt(m_clock());
}

void StockDetailViewModel::pollTick()
{
    // One snapshot load at a time, only on screen and while the market trades.
    if (!m_pollEnabled || !m_active || m_stockCode.isEmpty() || m_snapshotsInFlight > 0 || !marketOpen())
        return;
    // A tick renews the snapshot alone; the chart is loaded again only by a company load, a tab
    // change or a refresh.
    launchTask(refreshSnapshot(m_stockCode, true), QStringLiteral("stock snapshot poll"));
}

void StockDetailViewModel::updatePoll()
{
    const bool run = m_pollEnabled && m_active;
    // start() on a running timer would begin the interval anew. Trading hours are not looked at
    // here: the timer keeps ticking while the market is closed, so polling picks up at the opening
    // by itself.
    if (run && !m_pollTimer.isActive())
        m_pollTimer.start();
    else if (!run)
        m_pollTimer.stop();
}

void StockDetailViewModel::publish()
{
    const StockMarketSnapshot *shown = m_snapshot ? &*m_snapshot : nullptr;
    m_webMetrics->assign(quote_format::webMetrics(shown));
    m_compactMetrics->assign(quote_format::compactMetrics(shown));
    m_marketDataMetrics->assign(quote_format::marketDataMetrics(shown));
    // At most five levels are shown; a shorter list is taken whole, so three asks give three rows.
    m_asks->assign(shown ? shown->asks.mid(0, 5) : QList<OrderBookLevel>{});
    m_bids->assign(shown ? shown->bids.mid(0, 5) : QList<OrderBookLevel>{});
    // Comes last, so that handlers reading askCount() or bidCount() find the models already
    // filled.
    emit stateChanged();
}

} // namespace tvr
