/*
 * Turns changes to a tile's inputs into chart card loads and keeps the state the view reads. A
 * setter that alters an input calls inputsMaybeChanged, which schedules a load if the tile is
 * shown and the inputs differ from those last scheduled. scheduleLoad waits for a frame,
 * afterFrame either waits another step or calls loadNow, and loadNow starts the load coroutine.
 * Two ticket sources, one for schedules and one for loads, make older work drop out. The getters
 * read through effectiveCard, so they have a card even before a load ends.
 */
#include "views_models/charts/super_chart_tile_controller.h"

#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/knowledge_source_repository.h"
#include "views_models/database/database_view_model.h"

namespace tvr {

SuperChartTileController::SuperChartTileController(QObject *parent)
    : QObject(parent)
{
    m_deferTimer.setSingleShot(true);
    m_deferTimer.setInterval(kDeferStepMs);
    connect(&m_deferTimer, &QTimer::timeout, this, &SuperChartTileController::scheduleLoad);
    // Default scheduler: a zero timer runs the callback once control returns to the event loop.
    // Binding it to the context drops the callback if the controller is destroyed first.
    m_frameScheduler = [](QObject *context, std::function<void()> callback) {
        QTimer::singleShot(0, context, std::move(callback));
    };
}

SuperChartTileController::~SuperChartTileController() = default;

void SuperChartTileController::setViewModel(DatabaseViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    // Replaces a repository given earlier through setRepository, and a null view model clears it,
    // so call setRepository after this one to override.
    m_repository = viewModel ? viewModel->repository() : nullptr;
    emit inputsChanged();
    emit stateChanged();
    inputsMaybeChanged();
}

void SuperChartTileController::setRepository(KnowledgeSourceRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    inputsMaybeChanged();
}

void SuperChartTileController::setSourceId(const QString &id)
{
    if (m_sourceId == id)
        return;
    m_sourceId = id;
    emit inputsChanged();
    inputsMaybeChanged();
}

void SuperChartTileController::setSourceTitle(const QString &title)
{
    if (m_sourceTitle == title)
        return;
    m_sourceTitle = title;
    // Title and time are baked into the placeholder, so it is dropped here and effectiveCard
    // builds a new one on the next read.
    m_placeholder.reset();
    emit stateChanged();
}

void SuperChartTileController::setSourceShowTime(const QString &time)
{
    if (m_sourceShowTime == time)
        return;
    m_sourceShowTime = time;
    m_placeholder.reset();
    emit stateChanged();
}

QString SuperChartTileController::stockCode() const
{
    if (!m_stockCodeSet && m_viewModel)
        return m_viewModel->stockCode();
    return m_stockCode;
}

void SuperChartTileController::setStockCode(const QString &code)
{
    // The flag is tested first so that a first call with an empty code still counts as set and
    // ends the fallback to the view model's code.
    if (m_stockCodeSet && m_stockCode == code)
        return;
    m_stockCode = code;
    m_stockCodeSet = true;
    emit inputsChanged();
    inputsMaybeChanged();
}

void SuperChartTileController::setRefreshRevision(int revision)
{
    if (m_refreshRevision == revision)
        return;
    m_refreshRevision = revision;
    emit inputsChanged();
    inputsMaybeChanged();
}

void SuperChartTileController::setDeferLoading(bool defer)
{
    if (m_deferLoading == defer)
        return;
    m_deferLoading = defer;
    emit deferLoadingChanged();
}

void SuperChartTileController::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (!shown)
        m_deferTimer.stop();
    emit shownChanged();
    inputsMaybeChanged();
}

void SuperChartTileController::inputsMaybeChanged()
{
    // Changes made while hidden are not recorded, so setShown(true) finds the difference and
    // schedules one load for all of them.
    if (!m_shown)
        return;
    const auto inputs = std::make_tuple(m_sourceId, stockCode(), m_refreshRevision, m_repository);
    if (m_loadedInputs == inputs)
        return;
    // Recorded when scheduled, not when loaded: a failed load is not repeated for equal inputs.
    // Raising the revision, say from 3 to 4, makes the tuple differ and loads again.
    m_loadedInputs = inputs;
    scheduleLoad();
}

void SuperChartTileController::scheduleLoad()
{
    // A pending step would otherwise fire later and schedule the same load a second time.
    m_deferTimer.stop();
    // Only the latest schedule runs after its frame.
    m_frameScheduler(this, [this, ticket = m_schedules.start()] {
        if (ticket)
            afterFrame();
    });
}

void SuperChartTileController::afterFrame()
{
    if (!m_shown)
        return;
    // The timer's timeout calls scheduleLoad, which comes back here after another frame, so the
    // wait repeats until deferLoading is false. setDeferLoading itself starts nothing.
    if (m_deferLoading) {
        m_deferTimer.start();
        return;
    }
    loadNow();
}

void SuperChartTileController::loadNow()
{
    // Taken before the parameter check, so that a load still in flight is outdated even when this
    // call ends with missing parameters.
    const LatestRequest::Ticket ticket = m_loads.start();
    const QString id = m_sourceId;
    const QString code = stockCode();
    if (id.isEmpty() || code.isEmpty() || !m_repository) {
        if (!m_shown)
            return;
        m_loading = false;
        m_card.reset();
        m_mode = KnowledgeChartDisplayMode::chart;
        m_error = kMissingParameters;
        emit stateChanged();
        return;
    }
    // m_card is left alone, so a reload keeps the earlier card readable until the new result
    // arrives, and also if it fails.
    m_loading = true;
    m_error.reset();
    ++m_requestCount;
    emit stateChanged();
    launchTask(load(ticket, m_repository, id, code), QStringLiteral("chart card load"), kLoadFailed);
}

// The strings are taken by value because the coroutine goes on after loadNow and its locals are
// gone.
QCoro::Task<void> SuperChartTileController::load(LatestRequest::Ticket ticket, KnowledgeSourceRepository *repository,
                                                 QString id, QString stockCode)
{
    KnowledgeChartCardPtr card;
    std::optional<QString> failure;
    try {
        QCoro::Task<KnowledgeChartCardPtr> fetching = repository->fetchChartCardConfig(id, stockCode);
        card = co_await std::move(fetching);
    } catch (...) {
        failure = userSafeErrorMessage(std::current_exception(), kLoadFailed);
    }
    // Checked before any member is written: once a newer load has started, m_loading and m_error
    // belong to it.
    if (!ticket || !m_shown)
        co_return;
    m_loading = false;
    if (failure) {
        m_error = *failure;
    } else {
        m_card = card;
        // A null card is no error: the mode becomes chart and effectiveCard falls back to the
        // placeholder.
        m_mode = card ? card->preferredMode() : KnowledgeChartDisplayMode::chart;
    }
    emit stateChanged();
}

// The choice lasts until the next successful load, which sets the mode from its card again.
void SuperChartTileController::setDisplayMode(DisplayMode mode)
{
    const KnowledgeChartDisplayMode next = mode == Table ? KnowledgeChartDisplayMode::table : KnowledgeChartDisplayMode::chart;
    if (m_mode == next)
        return;
    m_mode = next;
    emit stateChanged();
}

std::shared_ptr<const KnowledgeChartCard> SuperChartTileController::effectiveCard() const
{
    if (m_card)
        return m_card;
    // Kept per title and time so views over it share one (empty) preparation.
    if (!m_placeholder) {
        auto placeholder = std::make_shared<KnowledgeChartCard>();
        placeholder->title = m_sourceTitle;
        placeholder->time = m_sourceShowTime;
        placeholder->type = QStringLiteral("chart");
        m_placeholder = placeholder;
    }
    return m_placeholder;
}

SuperChartCardValue SuperChartTileController::card() const
{
    return SuperChartCardValue{effectiveCard()};
}

SuperChartTileController::DisplayMode SuperChartTileController::displayModeOf(KnowledgeChartDisplayMode mode)
{
    switch (mode) {
    case KnowledgeChartDisplayMode::table:
        return Table;
    case KnowledgeChartDisplayMode::chart:
        break;
    }
    return Chart;
}

SuperChartTileController::DisplayMode SuperChartTileController::displayMode() const
{
    // m_mode is empty until a load ends or a mode is picked, and until then the card's own
    // preference decides.
    return displayModeOf(m_mode.value_or(effectiveCard()->preferredMode()));
}

QList<int> SuperChartTileController::availableModes() const
{
    QList<int> modes;
    for (const KnowledgeChartDisplayMode mode : effectiveCard()->availableModes())
        modes << displayModeOf(mode);
    return modes;
}

QString SuperChartTileController::metaLabel() const
{
    return SuperChartCardValue::metaLabel(*effectiveCard(), m_sourceShowTime, true);
}

QString SuperChartTileController::fullscreenMetaLabel() const
{
    return SuperChartCardValue::metaLabel(*effectiveCard());
}

} // namespace tvr
