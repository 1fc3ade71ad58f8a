/*
 * Loads the generation presets and one paged output list per preset, and follows reports still
 * being generated until a status reply settles them. loadPresetsAndFirstPage settles the selection
 * and hands it to fetch, which fills that preset's shared PresetState and passes its rows to
 * resumeReportPolling. A watched report then alternates between scheduleReportPoll, which arms a
 * one-shot timer, and pollReportTask, which sends one request; a completed report updates the
 * lists in memory, then has them refetched. Loads take a ticket from m_contextLoads before
 * suspending and check it with isStale afterwards, so code that changes company, agent or dates
 * must invalidate the tickets, clear m_states and cancel the polls together.
 */
#include "views_models/workbench/workbench_view_model.h"

#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/workshop_preset_repository.h"
#include "domain/services/workbench_output_repository.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace tvr {

namespace {

// Inner blanks go as well as outer ones, so " Annual  Report " and "annualreport" compare equal.
QString normalizeMatchLabel(const QString &label)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return label.trimmed().toLower().remove(blanks);
}

// Display name, name, subtitle and icon name, normalised, without empties or repeats.
QStringList matchLabels(const WorkshopPresetType &preset)
{
    QStringList labels;
    for (const QString &raw : {preset.displayName(), preset.name, preset.subTitle, preset.iconName}) {
        const QString label = normalizeMatchLabel(raw);
        if (!label.isEmpty() && !labels.contains(label))
            labels.append(label);
    }
    return labels;
}

// An empty result means the output has no report to poll; callers skip such items.
QString outputReportId(const WorkbenchOutputItem &item)
{
    return item.ytddHtmlId.trimmed();
}

} // namespace

// An empty timer factory falls back to the event loop's timers, so m_timers can be called without
// a check.
WorkbenchViewModel::WorkbenchViewModel(QString stockCode, QString assistantAgentId,
                                       std::shared_ptr<WorkbenchOutputRepository> outputs,
                                       std::shared_ptr<WorkshopPresetRepository> presets, OneShotTimerFactory timers,
                                       QObject *parent)
    : QObject(parent)
    , m_stockCode(std::move(stockCode))
    , m_assistantAgentId(std::move(assistantAgentId))
    , m_outputs(std::move(outputs))
    , m_presetRepository(std::move(presets))
    , m_timers(timers ? std::move(timers) : eventLoopOneShotTimers())
{
}

WorkbenchViewModel::~WorkbenchViewModel()
{
    cancelAllReportPolling();
}

// Goes silent after dispose(), so code that is still finishing may call it freely.
void WorkbenchViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

// The ticket is tested before m_stockCode is read, and that order matters: callers come here
// straight after a suspension.
bool WorkbenchViewModel::isStale(const LatestRequest::Ticket &ticket, const QString &stockCode) const
{
    return !ticket || stockCode != m_stockCode;
}

// Row numbers are positions in items, so code that replaces, clears or grows items must also reset
// reportRows. One id can map to several rows, kept in list order; outputs without a report id are
// left out.
const QList<qsizetype> &WorkbenchViewModel::PresetState::rowsOfReport(const QString &id)
{
    if (!reportRows) {
        reportRows.emplace();
        for (qsizetype row = 0; row < items.size(); ++row) {
            if (const QString reportId = outputReportId(items.at(row)); !reportId.isEmpty())
                (*reportRows)[reportId].append(row);
        }
    }
    // The function returns a reference, so a miss needs an empty list that outlives the call.
    static const QList<qsizetype> none;
    const auto found = reportRows->constFind(id);
    return found == reportRows->cend() ? none : *found;
}

std::shared_ptr<WorkbenchViewModel::PresetState> WorkbenchViewModel::findState(int agentId) const
{
    for (const auto &[key, state] : m_states) {
        if (key == agentId)
            return state;
    }
    return nullptr;
}

// Creates the list state on first use. Its defaults (page 1, hasMore true) let a list that was
// never fetched ask for its first page. Callers hold the shared pointer across suspensions, so
// clearing m_states doesn't destroy a state still in use.
std::shared_ptr<WorkbenchViewModel::PresetState> WorkbenchViewModel::stateFor(const WorkshopPresetType &preset)
{
    if (auto state = findState(preset.agentId))
        return state;
    auto state = std::make_shared<PresetState>();
    m_states.emplace_back(preset.agentId, state);
    return state;
}

// Null without a selection, and also when the selected preset has no list state yet or its state
// was just dropped.
std::shared_ptr<WorkbenchViewModel::PresetState> WorkbenchViewModel::selectedState() const
{
    return m_selected ? findState(m_selected->agentId) : nullptr;
}

QList<WorkbenchOutputItem> WorkbenchViewModel::items() const
{
    const auto state = selectedState();
    return state ? state->items : QList<WorkbenchOutputItem>{};
}

bool WorkbenchViewModel::loading() const
{
    const auto state = selectedState();
    return state && state->loading;
}

bool WorkbenchViewModel::loadingMore() const
{
    const auto state = selectedState();
    return state && state->loadingMore;
}

bool WorkbenchViewModel::hasMore() const
{
    const auto state = selectedState();
    return state && state->hasMore;
}

std::optional<QString> WorkbenchViewModel::errorMessage() const
{
    const auto state = selectedState();
    return state ? state->errorMessage : std::nullopt;
}

QStringList WorkbenchViewModel::watchedReportIds() const
{
    QStringList ids;
    for (const auto &entry : m_pollContexts)
        ids.append(entry.first);
    return ids;
}

// Runs the first load once; later calls return at once, even while that load is still under way,
// because runInitialLoad sets the flag before it suspends.
QCoro::Task<void> WorkbenchViewModel::loadInitial()
{
    if (m_initialLoadRequested)
        co_return;
    co_await runInitialLoad();
}

// The flag also tells the update methods whether to reload: until it is set, a new company, agent
// or date range is only stored.
QCoro::Task<void> WorkbenchViewModel::runInitialLoad()
{
    m_initialLoadRequested = true;
    co_await loadPresetsAndFirstPage();
}

QCoro::Task<void> WorkbenchViewModel::refresh()
{
    co_await loadPresetsAndFirstPage();
}

QCoro::Task<void> WorkbenchViewModel::loadMore()
{
    if (!m_selected)
        co_return;
    co_await fetch(*m_selected, false);
}

QCoro::Task<void> WorkbenchViewModel::loadPresetsAndFirstPage()
{
    if (m_stockCode.isEmpty()) {
        m_presets.clear();
        m_selected.reset();
        m_states.clear();
        m_presetError.reset();
        notify();
        co_return;
    }
    // One preset load at a time, and none while the selected list is busy. The request is dropped,
    // not queued.
    if (const auto state = selectedState(); m_presetsLoading || (state && (state->loading || state->loadingMore)))
        co_return;
    m_presetsLoading = true;
    m_presetError.reset();
    notify();

    // Copies taken before suspending: the ticket and stock code show afterwards whether the reply
    // still belongs here, and the local pointer keeps the repository alive until the reply is in.
    const auto ticket = m_contextLoads.current();
    const QString stockCode = m_stockCode;
    const std::shared_ptr<WorkshopPresetRepository> repository = m_presetRepository;
    std::optional<QList<WorkshopPresetType>> loaded;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<WorkshopPresetType>> pending = repository->fetchPresetTypes(m_assistantAgentId, stockCode);
        loaded = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // m_presetsLoading is left as it is on this path, because a newer load may have set it in the
    // meantime.
    if (isStale(ticket, stockCode))
        co_return;

    if (loaded) {
        QList<WorkshopPresetType> kept;
        for (const WorkshopPresetType &preset : std::as_const(*loaded)) {
            // Zero passes as a real agent id here, while presetForTarget reads zero in a target as
            // "not given".
            if (preset.agentId >= 0)
                kept.append(preset);
        }
        m_presets = kept;
        // Lists of presets that are gone are dropped; those of the remaining presets keep their
        // rows and page.
        std::erase_if(m_states, [&](const auto &entry) {
            return std::none_of(kept.begin(), kept.end(), [&](const auto &p) { return p.agentId == entry.first; });
        });
        if (kept.isEmpty()) {
            m_selected.reset();
        } else {
            std::optional<WorkshopPresetType> match;
            // The selection goes to a waiting target first, then to the previously selected agent
            // id, then to the first preset. With 5 selected and 3, 5, 8 arriving, 5 stays
            // selected; if only 3 and 8 arrive, 3 is taken.
            if (m_pendingTarget)
                match = presetForTarget(kept, *m_pendingTarget);
            // Cleared even when nothing matched, so that a later refresh doesn't jump to an old
            // target.
            m_pendingTarget.reset();
            if (match) {
                m_selected = match;
            } else {
                const auto previous = m_selected;
                m_selected = kept.first();
                if (previous) {
                    // Takes the newly loaded entry instead of keeping the previous one, so changed
                    // names or icons show up.
                    const auto same = std::find_if(kept.begin(), kept.end(),
                                                   [&](const auto &p) { return p.agentId == previous->agentId; });
                    if (same != kept.end())
                        m_selected = *same;
                }
            }
        }
    } else {
        // A failed load sets only the error: the earlier presets, selection and lists stay usable,
        // and no list is fetched.
        m_presetError = userSafeErrorMessage(failure, kLoadFailure);
    }
    m_presetsLoading = false;
    notify();
    if (loaded && m_selected)
        co_await fetch(*m_selected, true);
}

// Loads page 1 (refresh) or the next page into the preset's state. The preset is taken by value
// because callers pass *m_selected, which may be reset or replaced while the request is out.
QCoro::Task<void> WorkbenchViewModel::fetch(WorkshopPresetType preset, bool refresh)
{
    const std::shared_ptr<PresetState> state = stateFor(preset);
    if (m_stockCode.isEmpty()) {
        state->items.clear();
        state->reportRows.reset();
        state->total = 0;
        state->hasMore = false;
        state->errorMessage = kMissingCompany;
        state->loaded = true;
        notify();
        co_return;
    }
    // A list has at most one request out, which keeps page and items in step. A refresh asked for
    // during a next-page load is therefore dropped.
    if (state->loading || state->loadingMore)
        co_return;
    if (!refresh && !state->hasMore)
        co_return;
    // The old rows stay in place until the reply arrives; only a successful reply replaces them,
    // and a failed refresh clears them.
    if (refresh) {
        state->page = 1;
        state->total = 0;
        state->hasMore = true;
        state->errorMessage.reset();
        state->loading = true;
    } else {
        state->loadingMore = true;
    }
    notify();

    const auto ticket = m_contextLoads.current();
    const QString stockCode = m_stockCode;
    const std::shared_ptr<WorkbenchOutputRepository> repository = m_outputs;
    WorkbenchOutputRepository::OutputListRequest request;
    request.agentId = QString::number(preset.agentId);
    request.page = state->page;
    request.startDate = m_startDate;
    request.endDate = m_endDate;
    request.stockCode = stockCode;
    std::optional<WorkbenchOutputPage> page;
    std::exception_ptr failure;
    try {
        QCoro::Task<WorkbenchOutputPage> pending = repository->fetchOutputList(std::move(request));
        page = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // The loading flags stay set on this path. updateDateRange and resetContextAndReload drop
    // m_states when they invalidate, so the flags belong to a discarded state and new loads start
    // from a fresh one.
    if (isStale(ticket, stockCode))
        co_return;

    if (page) {
        // Must come before the rows are stored and polled: a list reply can still show a report as
        // generating after its poll has reported it complete.
        const QList<WorkbenchOutputItem> arrived = applyCompletedTaskState(page->items);
        if (refresh) {
            state->items = arrived;
        } else {
            // A list that shifted between pages repeats outputs: keep the first.
            QSet<QString> listed;
            for (const WorkbenchOutputItem &item : std::as_const(state->items))
                listed.insert(workbenchSelectionKey(item));
            for (const WorkbenchOutputItem &item : arrived) {
                if (!listed.contains(workbenchSelectionKey(item)))
                    state->items.append(item);
            }
        }
        state->reportRows.reset();
        // A page that arrived ends an earlier next-page failure.
        state->errorMessage.reset();
        state->total = page->total;
        // The total can override a negative hasMore: with 20 rows listed of 45, there is more. An
        // empty page ends the list whatever the total says, unless the reply itself claims more,
        // so a total that is too high can't cause endless requests.
        state->hasMore = page->hasMore
            || (state->total >= 1 && state->items.size() < state->total && !arrived.isEmpty());
        // The page number moves on only after a success, so loadMore after a failed page asks for
        // the same page again.
        if (state->hasMore)
            ++state->page;
        state->loaded = true;
        // Gets the whole list, not just the new page. Registered polls continue, and those of rows
        // no longer generating are stopped.
        resumeReportPolling(state->items, preset, stockCode, ticket);
    } else {
        state->errorMessage = userSafeErrorMessage(failure, kLoadFailure);
        // A failure counts as loaded too, so switching back to this preset shows the error and
        // doesn't send a new request; refresh() retries.
        state->loaded = true;
        if (refresh) {
            state->items.clear();
            state->reportRows.reset();
        }
    }
    state->loading = false;
    state->loadingMore = false;
    notify();
}

// Selecting the current preset again does nothing once its list is loading or loaded. Switching to
// another preset reuses a loaded list as it stands and fetches only one that was never loaded.
QCoro::Task<void> WorkbenchViewModel::selectPreset(WorkshopPresetType preset)
{
    const std::shared_ptr<PresetState> state = stateFor(preset);
    const bool otherPreset = !m_selected || m_selected->agentId != preset.agentId;
    if (!otherPreset && (state->loading || state->loadingMore || state->loaded))
        co_return;
    m_selected = preset;
    notify();
    if (!state->loaded)
        co_await fetch(preset, true);
}

// The first field given in the target decides alone, in the order agent id, id, code, labels. A
// target with agent id 12 that no preset has gives no match, even if its code would fit.
std::optional<WorkshopPresetType> WorkbenchViewModel::presetForTarget(const QList<WorkshopPresetType> &presets,
                                                                      const WorkshopPresetType &target)
{
    if (presets.isEmpty())
        return std::nullopt;
    const auto first = [&](auto &&matches) -> std::optional<WorkshopPresetType> {
        const auto it = std::find_if(presets.begin(), presets.end(), matches);
        return it == presets.end() ? std::nullopt : std::optional<WorkshopPresetType>(*it);
    };
    if (target.agentId > 0)
        return first([&](const auto &p) { return p.agentId == target.agentId; });
    if (!target.id.isEmpty())
        return first([&](const auto &p) { return p.id == target.id; });
    if (const QString code = target.code.trimmed().toLower(); !code.isEmpty())
        return first([&](const auto &p) { return p.code.trimmed().toLower() == code; });
    const QStringList wanted = matchLabels(target);
    if (wanted.isEmpty())
        return std::nullopt;
    // Equal labels are tried over all presets before partial ones, so an exact match late in the
    // list beats a partial match early in it.
    if (auto shared = first([&](const auto &p) {
            const QStringList own = matchLabels(p);
            return std::any_of(own.begin(), own.end(), [&](const QString &l) { return wanted.contains(l); });
        }))
        return shared;
    return first([&](const auto &p) {
        for (const QString &a : matchLabels(p)) {
            for (const QString &b : wanted) {
                // Containment works in both directions: "report" matches "annualreport" and the
                // reverse. Labels of one character are barred here, as they would match nearly
                // anything; they can still match exactly above.
                if (a.size() >= 2 && b.size() >= 2 && (a.contains(b) || b.contains(a)))
                    return true;
            }
        }
        return false;
    });
}

QCoro::Task<bool> WorkbenchViewModel::selectPresetByTarget(WorkshopPresetType target)
{
    // The view model may be destroyed while the first load is awaited, so no member may be touched
    // after it before this guard is checked.
    const auto self = LatestRequest::ownerGuard(this);
    // Stored before loading, so that the preset load can select the target itself and fetch the
    // right list first.
    m_pendingTarget = target;
    if (!m_initialLoadRequested) {
        co_await runInitialLoad();
        if (!self)
            co_return false;
    }
    // The target stays pending here: the load under way applies it when it finishes, although the
    // caller gets false.
    if (m_presetsLoading)
        co_return false;
    const std::optional<WorkshopPresetType> match = presetForTarget(m_presets, target);
    m_pendingTarget.reset();
    if (!match)
        co_return false;
    co_await selectPreset(*match);
    co_return true;
}

// Drops the lists but keeps the presets and the selection, since only the output request carries
// the dates. m_completedTitles stays too, because the reports are still those of the same company
// and agent.
QCoro::Task<void> WorkbenchViewModel::updateDateRange(QString startDate, QString endDate)
{
    startDate = startDate.trimmed();
    endDate = endDate.trimmed();
    if (startDate == m_startDate && endDate == m_endDate)
        co_return;
    m_startDate = startDate;
    m_endDate = endDate;
    cancelAllReportPolling();
    m_pollingNotice.reset();
    m_contextLoads.invalidate();
    m_states.clear();
    // A preset reply still under way is stale now and will be dropped:
    // nothing else would load the presets, so load them again.
    const bool presetsWereLoading = m_presetsLoading;
    // Must be reset before the reload below, whose guard would otherwise return at once.
    m_presetsLoading = false;
    notify();
    if (!m_initialLoadRequested)
        co_return;
    if (presetsWereLoading)
        co_await loadPresetsAndFirstPage();
    else if (m_selected)
        co_await fetch(*m_selected, true);
}

QCoro::Task<void> WorkbenchViewModel::updateStockCode(QString code)
{
    if (code == m_stockCode)
        co_return;
    m_stockCode = std::move(code);
    co_await resetContextAndReload();
}

QCoro::Task<void> WorkbenchViewModel::updateAssistantAgentId(QString id)
{
    if (id == m_assistantAgentId)
        co_return;
    m_assistantAgentId = std::move(id);
    co_await resetContextAndReload();
}

// Nothing loaded for the old company or agent survives, finished report titles included. A pending
// target does, so one named during a load that is now dropped can apply to the next. Callers store
// the new value first, as the reload reads it.
QCoro::Task<void> WorkbenchViewModel::resetContextAndReload()
{
    cancelAllReportPolling();
    m_completedTitles.clear();
    m_pollingNotice.reset();
    m_contextLoads.invalidate();
    m_presets.clear();
    m_selected.reset();
    m_states.clear();
    m_presetsLoading = false;
    m_presetError.reset();
    notify();
    if (m_initialLoadRequested)
        co_await loadPresetsAndFirstPage();
}

// Reading empties the notice, so a second call returns none until a new one is set.
std::optional<QString> WorkbenchViewModel::takePollingNotice()
{
    return std::exchange(m_pollingNotice, std::nullopt);
}

// The object stays readable afterwards, but timers are gone, replies still out are stale and
// changed() is no longer emitted.
void WorkbenchViewModel::dispose()
{
    cancelAllReportPolling();
    m_disposed = true;
    m_contextLoads.invalidate();
}

// Completes rows that the reply still marks as generating though their poll has finished. An empty
// stored title is passed as "no title" and not as an empty string.
QList<WorkbenchOutputItem> WorkbenchViewModel::applyCompletedTaskState(QList<WorkbenchOutputItem> items) const
{
    for (WorkbenchOutputItem &item : items) {
        const QString id = outputReportId(item);
        if (id.isEmpty() || !item.isGenerating)
            continue;
        const auto done = m_completedTitles.find(id);
        if (done == m_completedTitles.end())
            continue;
        item = item.copyWith(done->second.isEmpty() ? std::nullopt : std::optional<QString>(done->second));
    }
    return items;
}

void WorkbenchViewModel::resumeReportPolling(const QList<WorkbenchOutputItem> &items, const WorkshopPresetType &preset,
                                             const QString &stockCode, const LatestRequest::Ticket &ticket)
{
    for (const WorkbenchOutputItem &item : items) {
        const QString id = outputReportId(item);
        if (id.isEmpty())
            continue;
        // A report whose completion is already recorded isn't watched again, even if its row still
        // says generating. A row without a positive agent id takes that of the preset it is listed
        // under.
        if (item.isGenerating && !m_completedTitles.contains(id))
            watchReportTask(item.agentId < 1 ? preset.agentId : item.agentId, stockCode, ticket, id);
        else
            stopReportPolling(id);
    }
}

// Keeps a matching registered context together with its attempt count, so refreshing the list
// doesn't restart the limit. Otherwise a new context replaces the old one, and a reply still out
// for the old one is ignored because isRegistered compares the pointers.
void WorkbenchViewModel::watchReportTask(int agentId, const QString &stockCode, const LatestRequest::Ticket &ticket,
                                         const QString &id)
{
    const auto registered = m_pollContexts.find(id);
    if (registered != m_pollContexts.end()) {
        const PollContext &context = *registered->second;
        // The caller's ticket is current: a poll still current watches the same context.
        if (context.agentId == agentId && context.ticket && context.stockCode == stockCode) {
            scheduleReportPoll(id, registered->second);
            return;
        }
    }
    stopReportPolling(id);
    auto context = std::make_shared<PollContext>(PollContext{agentId, ticket, stockCode, 0, false});
    m_pollContexts[id] = context;
    scheduleReportPoll(id, context);
}

bool WorkbenchViewModel::isRegistered(const QString &id, const std::shared_ptr<PollContext> &context) const
{
    const auto it = m_pollContexts.find(id);
    return it != m_pollContexts.end() && it->second == context;
}

// Safe to call repeatedly: an armed timer or a request in flight already stands for the next poll,
// so each report has one polling chain.
void WorkbenchViewModel::scheduleReportPoll(const QString &id, const std::shared_ptr<PollContext> &context)
{
    if (m_pollTimers.contains(id) || context->inFlight || !isRegistered(id, context)
        || isStale(context->ticket, context->stockCode))
        return;
    m_pollTimers[id] = m_timers(kPollInterval, [this, alive = LatestRequest::ownerGuard(this), id, context] {
        if (!alive)
            return;
        // Destroys this handle's timer; the callback's copies stay valid.
        const QString firedId = id;
        const std::shared_ptr<PollContext> firedContext = context;
        m_pollTimers.erase(firedId);
        launchTask(pollReportTask(firedId, firedContext), QStringLiteral("[Workbench] report poll"));
    });
}

QCoro::Task<void> WorkbenchViewModel::pollReportTask(QString id, std::shared_ptr<PollContext> context)
{
    // Checked again because the task is launched apart from the timer callback, and the poll may
    // have been stopped or replaced.
    if (!isRegistered(id, context) || isStale(context->ticket, context->stockCode))
        co_return;
    ++context->attempts;
    // Allows 1000 requests and gives up when the timer fires for the 1001st time. At 3 seconds a
    // wait that is 3003 seconds, about 50 minutes, plus the time spent on replies.
    if (context->attempts > kMaxPollAttempts) {
        stopReportPolling(id);
        setPollingNotice(kPollTimeoutNotice);
        co_return;
    }
    const std::shared_ptr<WorkbenchOutputRepository> repository = m_outputs;
    std::optional<ReportTaskPollResult> reply;
    context->inFlight = true;
    try {
        QCoro::Task<ReportTaskPollResult> pending = repository->fetchReportTaskStatus(id, QStringLiteral("v4"));
        reply = co_await std::move(pending);
    } catch (...) {
        // Counted as an attempt; treated like "not yet".
    }
    // Cleared before the checks below, since scheduleReportPoll refuses to arm a timer while it is
    // set.
    context->inFlight = false;
    // The context is shared with this frame: its ticket tells first whether the owner lives.
    if (!context->ticket.ownerAlive() || !isRegistered(id, context) || isStale(context->ticket, context->stockCode))
        co_return;
    // A failed request leaves no reply and takes the same path, so a brief network error costs one
    // attempt and doesn't end the watch.
    if (!reply || reply->state == ReportTaskPollState::pending) {
        scheduleReportPoll(id, context);
        co_return;
    }
    if (reply->state == ReportTaskPollState::terminalFailure) {
        stopReportPolling(id);
        setPollingNotice(reply->message.isEmpty() ? kPollFailureNotice : reply->message);
        co_return;
    }
    const QString title = reply->title.trimmed();
    // Recorded before the lists are refetched, because fetch relies on it to override rows that
    // still say generating and to avoid watching the report again.
    m_completedTitles[id] = title;
    stopReportPolling(id);
    const QList<int> affected = markReportTaskCompleted(id, title);
    co_await refreshCompletedReport(context->agentId, affected, context->ticket);
}

// Updates the report's rows in every list held, not only the selected one, and returns the agent
// ids of the lists that had it, for the refetch.
QList<int> WorkbenchViewModel::markReportTaskCompleted(const QString &id, const QString &title)
{
    QList<int> affected;
    for (const auto &[agentId, state] : m_states) {
        // Completing keeps every report id, so the index stays valid.
        const QList<qsizetype> &rows = state->rowsOfReport(id);
        for (const qsizetype row : rows) {
            WorkbenchOutputItem &item = state->items[row];
            item = item.copyWith(title.isEmpty() ? std::nullopt : std::optional<QString>(title));
        }
        if (!rows.isEmpty() && !affected.contains(agentId))
            affected.append(agentId);
    }
    if (!affected.isEmpty())
        notify();
    return affected;
}

// Refetches one list after another, the visible one first. With 7 selected, a poll for 9 and
// affected lists 7 and 12, the order is 7, 9, 12.
QCoro::Task<void> WorkbenchViewModel::refreshCompletedReport(int agentId, QList<int> affected,
                                                            LatestRequest::Ticket ticket)
{
    QList<int> order;
    const auto add = [&](int id) {
        if (!order.contains(id))
            order.append(id);
    };
    if (m_selected)
        add(m_selected->agentId);
    add(agentId);
    for (int id : std::as_const(affected))
        add(id);
    const QString stockCode = m_stockCode;
    for (int id : std::as_const(order)) {
        // Checked before each list, since the company, agent or dates may change while the
        // previous one loads.
        if (isStale(ticket, stockCode))
            co_return;
        // Looked up anew each round because m_presets may be replaced during a fetch; ids without
        // a preset are skipped.
        const auto preset = std::find_if(m_presets.begin(), m_presets.end(),
                                         [&](const auto &p) { return p.agentId == id; });
        if (preset == m_presets.end())
            continue;
        const WorkshopPresetType target = *preset;
        co_await fetch(target, true);
    }
}

// Stops future polls but doesn't abort a request already out: its task holds the context itself
// and quits on finding it unregistered.
void WorkbenchViewModel::stopReportPolling(const QString &id)
{
    m_pollTimers.erase(id);
    m_pollContexts.erase(id);
}

void WorkbenchViewModel::cancelAllReportPolling()
{
    m_pollTimers.clear();
    m_pollContexts.clear();
}

// Holds one notice; a newer one replaces one not yet taken.
void WorkbenchViewModel::setPollingNotice(const QString &notice)
{
    m_pollingNotice = notice;
    notify();
}

} // namespace tvr
