/*
 * Keeps a badge count current by asking the repository at start, on timer ticks and on request,
 * all through refresh into runRefresh. m_refreshing holds this to one request at a time, and
 * m_refreshPending remembers that another was wanted. The workbench dot is a separate flag that
 * polling does not touch.
 */
#include "views_models/home/generating_count_poll.h"

#include "common/task_launcher.h"
#include "domain/services/workbench_output_repository.h"
#include "state/stock_context.h"

#include <QTimer>

#include <optional>

namespace tvr {

GeneratingCountPoll::GeneratingCountPoll(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &GeneratingCountPoll::refresh);
}

GeneratingCountPoll::~GeneratingCountPoll() = default;

void GeneratingCountPoll::setIntervalMs(int ms)
{
    // An interval of 0 would make the timer fire on every event-loop pass, so 0 and negative
    // values become 1.
    ms = std::max(1, ms);
    if (m_intervalMs == ms)
        return;
    m_intervalMs = ms;
    m_timer->setInterval(ms);
    emit intervalMsChanged();
}

QString GeneratingCountPoll::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

void GeneratingCountPoll::start(std::shared_ptr<WorkbenchOutputRepository> repository, StockContext *stockContext)
{
    if (m_running || !repository)
        return;
    m_repository = std::move(repository);
    m_stockContext = stockContext;
    // Set before refresh, which does nothing while the poll is not running.
    m_running = true;
    refresh();
    m_timer->setInterval(m_intervalMs);
    m_timer->start();
}

void GeneratingCountPoll::stop()
{
    m_running = false;
    m_timer->stop();
    m_refreshPending = false;
    // Lets a later start fetch at once. The invalidated ticket makes the old reply return early,
    // before it could clear the flag of a newer request.
    m_refreshing = false;
    m_requests.invalidate();
}

void GeneratingCountPoll::refresh()
{
    if (m_running)
        launchTask(runRefresh(), QStringLiteral("generating count"));
}

void GeneratingCountPoll::clearWorkbenchDot()
{
    if (!m_showWorkbenchDot)
        return;
    m_showWorkbenchDot = false;
    emit showWorkbenchDotChanged();
}

void GeneratingCountPoll::markWorkbenchDot()
{
    if (m_showWorkbenchDot)
        return;
    m_showWorkbenchDot = true;
    emit showWorkbenchDotChanged();
}

QCoro::Task<void> GeneratingCountPoll::runRefresh()
{
    if (m_refreshing) {
        // Three calls during one slow request set the same flag, so a single follow-up runs.
        m_refreshPending = true;
        co_return;
    }
    const QString code = boundStockCode();
    const auto ticket = m_requests.start();
    if (code.isEmpty()) {
        setCount(0);
        co_return;
    }
    m_refreshing = true;
    // The local copy keeps the repository alive across the await, even if start replaces the
    // member meanwhile.
    const auto repository = m_repository;
    std::optional<int> count;
    try {
        count = co_await repository->fetchGeneratingOutputCount(code);
    } catch (...) {
        // The badge keeps its last count; the poll tries again.
    }
    if (!ticket)
        co_return;
    m_refreshing = false;
    if (count && code == boundStockCode())
        setCount(*count);
    if (m_refreshPending) {
        m_refreshPending = false;
        refresh();
    }
}

void GeneratingCountPoll::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    emit countChanged();
}

} // namespace tvr
