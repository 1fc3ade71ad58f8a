/*
 * Draws a company's outputs as cards and turns taps into coroutines that open, filter, run
 * commands or load more. The view model signals changes, one redraw per event-loop turn rebuilds
 * the cards and agent entries, and changed() goes out when the drawn values differ. Taps arrive as
 * row numbers and are resolved against m_items, the outputs behind the cards on screen. Several
 * inputs are deferred by a zero-length timer and check their conditions again when it fires.
 * Coroutines that touch the page after an await hold an owner guard, because the page can be
 * destroyed meanwhile.
 */
#include "views_models/workbench/workbench_page_view_model.h"

#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/toast_controller.h"
#include "navigation/app_navigation.h"
#include "data/repositories/report_repository.h"
#include "views_models/documents/report_downloads.h"
#include "views_models/workbench/workbench_card_text.h"
#include "views_models/workbench/workbench_view_model.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QMetaMethod>
#include <QTimer>

namespace tvr {

namespace {

// A packaged logo: an image of the client's own resources, never a path outside them.
QString packagedLogoUrl(const QString &logo)
{
    const QString path = QStringLiteral(":/qt/qml/TvrTerminal/") + logo.trimmed();
    // The check uses the ":/" file form, while the result takes the "qrc:/" URL form: "a.svg" is
    // looked up as ":/qt/qml/TvrTerminal/a.svg" and returned as "qrc:/qt/qml/TvrTerminal/a.svg". A
    // logo that is not packaged gives an empty string.
    return QFile::exists(path) ? QStringLiteral("qrc") + path : QString();
}

QString logoUrlOf(const WorkbenchOutputItem &item)
{
    switch (workbench::logoSource(item.logo)) {
    case workbench::LogoSource::inlineSvg:
        // The dereference relies on logoSource() answering inlineSvg only when rawSvgFromLogo()
        // has a value. Base64 keeps quotes, '#' and '%' in the SVG from breaking the URL.
        return QStringLiteral("data:image/svg+xml;base64,")
            + QString::fromLatin1(workbench::rawSvgFromLogo(item.logo)->toUtf8().toBase64());
    case workbench::LogoSource::packaged:
        return packagedLogoUrl(item.logo);
    case workbench::LogoSource::remote:
        return item.logo.trimmed();
    case workbench::LogoSource::none:
    case workbench::LogoSource::refused:
        break;
    }
    return {};
}

} // namespace

// m_boundStockCode takes a copy of stockCode here, before the body moves the original into the
// view model. The two list models also exist before the signals are connected, since the handlers
// write to them.
WorkbenchPageViewModel::WorkbenchPageViewModel(Dependencies dependencies, QString stockCode,
                                                 QString assistantAgentId, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_outputs(new WorkbenchOutputCardListModel(this))
    , m_agentEntries(new WorkbenchAgentEntryListModel(this))
    , m_boundStockCode(stockCode)
{
    if (!m_deps.timers)
        m_deps.timers = eventLoopOneShotTimers();
    if (!m_deps.now)
        m_deps.now = [] { return QDateTime::currentDateTime(); };
    if (!m_deps.openReport) {
        // The navigation service lives as long as the application.
        m_deps.openReport = [navigation = m_deps.navigation](WorkbenchOutputItem output, QString agentId,
                                                             QString code) -> QCoro::Task<void> {
            QCoro::Task<void> opening = tvr::openReport(navigation, agentId, output.displayTitle(), output.id, code);
            co_await std::move(opening);
        };
    }
    if (!m_deps.download) {
        m_deps.download = [this](WorkbenchOutputItem output) -> QCoro::Task<void> {
            QCoro::Task<void> saving =
                downloadReportFile(this, output.displayTitle(), output.id, m_deps.reports, m_deps.saveDialog);
            co_await std::move(saving);
        };
    }
    m_viewModel = new WorkbenchViewModel(std::move(stockCode), std::move(assistantAgentId), m_deps.outputs,
                                         m_deps.presets, m_deps.timers, this);
    // The callback holds a QPointer, so a command that asks after the page is gone gets false, the
    // same answer as a refusal.
    m_commands = new WorkbenchOutputCommands(
        m_deps.outputs,
        [self = QPointer<WorkbenchPageViewModel>(this)](WorkbenchOutputCommands::Confirmation c) -> QCoro::Task<bool> {
            WorkbenchPageViewModel *target = self.data();
            if (!target)
                co_return false;
            QCoro::Task<bool> asking = target->confirm(std::move(c));
            const bool accepted = co_await std::move(asking);
            co_return accepted;
        },
        m_deps.download, this);
    connect(m_viewModel, &WorkbenchViewModel::changed, this, &WorkbenchPageViewModel::handleViewModelChanged);
    // Whether an action is enabled or loading is stored in the card but is not part of the output,
    // so this needs the full rebuild; the reusing redraw would keep the old buttons.
    connect(m_commands, &WorkbenchOutputCommands::loadingChanged, this, &WorkbenchPageViewModel::rebuildCards);
    rebuildAgents();
}

WorkbenchPageViewModel::~WorkbenchPageViewModel()
{
    // A command may still be waiting for the user's answer; false ends that wait. confirm()
    // touches no member after its co_await, so it can finish once the page is gone.
    settleConfirmation(false);
    // Disconnected before dispose(), so that a change signalled during the teardown cannot start a
    // redraw of a half-destroyed page.
    disconnect(m_viewModel, nullptr, this, nullptr);
    m_viewModel->dispose();
}

// ---------------------------------------------------------------- inputs

void WorkbenchPageViewModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    // Both calls do nothing while the page is inactive, so a first load or a target that came up
    // in that time is picked up here.
    if (active) {
        maybeLoadInitial();
        scheduleApplyTarget();
    }
}

void WorkbenchPageViewModel::setBoundStockCode(const QString &code)
{
    if (m_boundStockCode != code) {
        m_boundStockCode = code;
        emit boundStockCodeChanged();
    }
    if (code == m_viewModel->stockCode() || code == m_pendingStockCode)
        return;
    m_pendingStockCode = code;
    QTimer::singleShot(0, this, [this, code] {
        // Each change queues its own callback. With B and then C set in one turn, B's callback
        // finds C pending and leaves, so just C is loaded.
        if (m_pendingStockCode != code)
            return;
        m_pendingStockCode.clear();
        // Another company: the agent filter starts over at its first preset.
        m_selectedPrimaryAgentId = 0;
        launchTask(m_viewModel->updateStockCode(code), QStringLiteral("workbench stock code"));
    });
}

void WorkbenchPageViewModel::setAssistantAgentId(const QString &id)
{
    if (id == m_viewModel->assistantAgentId())
        return;
    launchTask(m_viewModel->updateAssistantAgentId(id), QStringLiteral("workbench assistant"));
}

void WorkbenchPageViewModel::setRefreshTick(int tick)
{
    if (tick == m_refreshTick)
        return;
    // The tick is recorded even while inactive, and any different value counts, not only a larger
    // one. Becoming active later does not replay it.
    m_refreshTick = tick;
    if (m_active)
        refresh();
}

void WorkbenchPageViewModel::setTarget(const std::optional<WorkshopPresetType> &target, int requestId)
{
    m_target = target;
    // Request id 0 means no request. The id, not the preset, decides whether a target is new, so
    // the same preset can be applied again under another id.
    m_targetRequest = requestId;
    scheduleApplyTarget();
}

void WorkbenchPageViewModel::setSelectionHooks(ToggleSelection toggle, SelectedKeys keys)
{
    m_toggle = std::move(toggle);
    m_selectedKeys = std::move(keys);
    // Either hook may be empty: without the keys no card is ticked, and without the toggle
    // toggleSelectionAt() does nothing.
    rebuildCards();
}

void WorkbenchPageViewModel::selectionChanged()
{
    rebuildCards();
}

void WorkbenchPageViewModel::maybeLoadInitial()
{
    if (!m_active || m_viewModel->initialLoadRequested() || m_initialScheduled)
        return;
    m_initialScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_initialScheduled = false;
        // Checked again because the page may have been deactivated, or the load requested by
        // another path, between scheduling and this turn.
        if (m_active && !m_viewModel->initialLoadRequested())
            launchTask(m_viewModel->loadInitial(), QStringLiteral("workbench initial load"));
    });
}

// ---------------------------------------------------------------- view model

void WorkbenchPageViewModel::handleViewModelChanged()
{
    if (const std::optional<QString> notice = m_viewModel->takePollingNotice()) {
        const QString text = *notice;
        // Shown a turn later, outside the view model's signal, with the text captured by value
        // because the notice is local to this call.
        QTimer::singleShot(0, this, [text] { ToastController::instance().warning(text); });
    }
    // A next page that failed: told once, and the fill check waits for a scroll.
    const bool loadingMore = m_viewModel->loadingMore();
    // Looks for the moment loadingMore falls from true to false with an error left behind. With no
    // items the error is not toasted, since listState() then reports Error in place of the list.
    if (m_wasLoadingMore && !loadingMore && m_viewModel->errorMessage() && !m_viewModel->items().isEmpty()) {
        m_loadMorePaused = true;
        ToastController::instance().error(*m_viewModel->errorMessage());
    }
    // Recorded on every change, before the early return below; otherwise the start or end of a
    // load could be lost when several changes share one redraw.
    m_wasLoadingMore = loadingMore;
    // Polling completions come in bursts: the cards are redrawn once per turn.
    if (m_redrawScheduled)
        return;
    m_redrawScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_redrawScheduled = false;
        // The cards come first, so that m_items and the rows are current when the page hears
        // changed() and when it measures the list for the load-more check. The last call retries a
        // target that was waiting for the presets.
        applyCards(true);
        rebuildAgents();
        emitChangedIfRedrawn();
        scheduleLoadMoreCheck();
        scheduleApplyTarget();
    });
}

WorkbenchPageViewModel::DrawnState WorkbenchPageViewModel::drawnState() const
{
    // The values are matched to DrawnState's fields by position, so the order must follow the
    // struct. A new property notified by changed() has to be covered here too, or
    // emitChangedIfRedrawn() will swallow its updates. The date texts, keys and hasDateRange are
    // covered by the two dates.
    return {listState(), stateMessage(), footerText(), busy(), selectedAgentId(), agentFilterState(), agentLabel(),
            shownAgentId(), m_dateStart, m_dateEnd};
}

void WorkbenchPageViewModel::emitChanged()
{
    // The snapshot is taken before emitting, so a nested call during the signal already compares
    // against the values being announced.
    m_drawn = drawnState();
    emit changed();
}

void WorkbenchPageViewModel::emitChangedIfRedrawn()
{
    // Every binding of the page follows changed(): a view-model change that
    // leaves what the page draws as it was (a poll, a relisting) wakes none.
    if (m_drawn && *m_drawn == drawnState())
        return;
    emitChanged();
}

void WorkbenchPageViewModel::rebuildCards()
{
    applyCards(false);
}

void WorkbenchPageViewModel::applyCards(bool reuseUnchanged)
{
    const QList<WorkbenchOutputItem> items = m_viewModel->items();
    const QSet<QString> selected = m_selectedKeys ? m_selectedKeys() : QSet<QString>();
    const QList<WorkshopPresetType> presets = m_viewModel->presets();
    const QDateTime now = m_deps.now();
    const QDate today = now.toLocalTime().date();
    // A card depends on its output, the presets, the day (its time label) and
    // the commands; polling changes a few outputs at a time, so the others
    // keep the card they have.
    const bool reuse = reuseUnchanged && presets == m_cardPresets && today == m_cardDay;
    // These are the rows as they stood before this call. Reuse, the key comparison and the empty
    // check all read them before the model is changed at the end.
    const QList<WorkbenchOutputCardData> &shown = m_outputs->items();
    QList<WorkbenchOutputCardData> cards;
    cards.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const WorkbenchOutputItem &item = items.at(i);
        // Rows are matched by index, not by key. If the second of three outputs changes and a
        // fourth is added, the first and third cards are kept and the other two are built; an
        // output inserted at the top shifts the rest, so they are built anew.
        if (reuse && i < m_items.size() && i < shown.size() && m_items.at(i) == item) {
            WorkbenchOutputCardData card = shown.at(i);
            // The staged keys live outside the output, so the tick is refreshed even on a card
            // that is kept.
            card.selected = selected.contains(card.key);
            cards.append(std::move(card));
        } else {
            cards.append(cardFor(item, selected, presets, now));
        }
    }
    m_cardPresets = presets;
    m_cardDay = today;
    m_items = items;
    bool sameKeys = true;
    // Only the common length is compared. Shown a, b, c against new a, b counts as the same keys,
    // while new x, a, b differs at once and resets the model.
    for (qsizetype i = 0; sameKeys && i < std::min(shown.size(), cards.size()); ++i)
        sameKeys = shown.at(i).key == cards.at(i).key;
    if (!sameKeys || shown.isEmpty()) {
        m_outputs->resetItems(cards);
        return;
    }
    // The same outputs, maybe more or fewer: changed rows update in place, a
    // next page inserts, a shorter first page drops the rest.
    m_outputs->assign(cards);
}

WorkbenchOutputCardData WorkbenchPageViewModel::cardFor(const WorkbenchOutputItem &item,
                                                         const QSet<QString> &selected,
                                                         const QList<WorkshopPresetType> &presets,
                                                         const QDateTime &now) const
{
    WorkbenchOutputCardData card;
    card.key = workbenchSelectionKey(item);
    card.title = item.displayTitle();
    card.typeLabel = workbench::outputTypeLabel(item, presets);
    // The icon is picked from the icon name and the type label joined together, so the label has
    // to be set first.
    card.typeIcon = workbench::outputTypeIcon(item.iconName + card.typeLabel);
    card.logoUrl = logoUrlOf(item);
    card.statusText = item.statusText.trimmed();
    card.badgeKind = int(workbench::badgeKind(card.statusText));
    card.timeLabel = workbench::outputTimeLabel(item, now);
    card.generating = item.isGenerating;
    if (item.isGenerating)
        card.generatingHint = workbench::generatingHint(workbench::expectedTime(item, presets));
    card.selected = selected.contains(card.key);
    for (const WorkbenchOutputTag &tag : item.tags) {
        if (!tag.label.trimmed().isEmpty())
            card.showDivider = true;
    }
    // At most three tags reach the card: five give the first three, two give both.
    for (const WorkbenchOutputTag &tag : item.tags.mid(0, 3))
        card.tags.append({tag.key, tag.label});
    for (const QString &action : WorkbenchOutputCommands::menuActionsOf(item)) {
        // The enabled and loading flags are a snapshot taken now; they go stale until
        // loadingChanged rebuilds the cards. The last flag singles out the delete action.
        card.actions.append({action, workbench::actionLabel(action), m_commands->isActionEnabled(item, action),
                             m_commands->isActionLoading(item, action), action == WorkbenchOutputCommands::kDelete});
    }
    return card;
}

void WorkbenchPageViewModel::rebuildAgents()
{
    const QList<WorkshopPresetType> primary = workbench::primaryPresets(m_viewModel->presets());
    const int chosen = shownAgentId();
    QList<WorkbenchAgentEntry> entries;
    for (const WorkshopPresetType &preset : primary)
        entries.append({preset.agentId, workbench::agentLabel(preset), preset.agentId == chosen});
    // With an equal count the rows are overwritten in place, which also covers a different agent
    // in the same row; only a changed count resets the model.
    if (entries.size() == m_agentEntries->count()) {
        for (int i = 0; i < entries.size(); ++i)
            m_agentEntries->updateItem(i, entries.at(i));
    } else {
        m_agentEntries->resetItems(entries);
    }
}

int WorkbenchPageViewModel::listState() const
{
    const bool noPresets = m_viewModel->presets().isEmpty();
    // Before the first reply nothing is known yet: loading, not "none".
    if (noPresets && (m_viewModel->loadingPresets() || awaitingFirstPresets()))
        return PresetsLoading;
    // Tested after loading, so a retry shows the loading state instead of the previous error.
    // Existing presets outrank a preset error altogether.
    if (m_viewModel->presetErrorMessage() && noPresets)
        return PresetsError;
    if (noPresets)
        return NoPresets;
    // Loading and Error apply only to an empty list; a refresh or a failure with items present
    // leaves the list on screen.
    const bool noItems = m_viewModel->items().isEmpty();
    if (m_viewModel->loading() && noItems)
        return Loading;
    if (m_viewModel->errorMessage() && noItems)
        return Error;
    if (noItems)
        return Empty;
    return Items;
}

QString WorkbenchPageViewModel::stateMessage() const
{
    switch (listState()) {
    case PresetsLoading:
    case Loading:
        return QStringLiteral("正在加载交付物数据");
    case PresetsError:
        return m_viewModel->presetErrorMessage().value_or(QString());
    case NoPresets:
        return QStringLiteral("暂无交付物分类");
    case Error:
        return m_viewModel->errorMessage().value_or(QString());
    case Empty:
        return QStringLiteral("暂无产出内容");
    default:
        return {};
    }
}

QString WorkbenchPageViewModel::footerText() const
{
    if (m_viewModel->loadingMore())
        return QStringLiteral("加载更多中...");
    return m_viewModel->hasMore() ? QStringLiteral("下滑继续加载更多产出") : QStringLiteral("没有更多了");
}

bool WorkbenchPageViewModel::busy() const
{
    return m_viewModel->loading() || m_viewModel->loadingPresets();
}

int WorkbenchPageViewModel::selectedAgentId() const
{
    const std::optional<WorkshopPresetType> selected = m_viewModel->selectedPreset();
    return selected ? selected->agentId : 0;
}

int WorkbenchPageViewModel::agentFilterState() const
{
    // Primary presets already held win over a running or failed reload, so the filter stays usable
    // during it.
    if (!workbench::primaryPresets(m_viewModel->presets()).isEmpty())
        return AgentsReady;
    if (m_viewModel->loadingPresets() || awaitingFirstPresets())
        return AgentsLoading;
    return m_viewModel->presetErrorMessage() ? AgentsFailed : AgentsEmpty;
}

bool WorkbenchPageViewModel::awaitingFirstPresets() const
{
    // Without a company nothing will be asked for.
    return !m_viewModel->initialLoadRequested() && !m_viewModel->stockCode().isEmpty();
}

int WorkbenchPageViewModel::resolvedPrimaryAgentId() const
{
    const QList<WorkshopPresetType> presets = m_viewModel->presets();
    // The remembered choice counts only while the presets still contain it. After that comes the
    // view model's selection, then the first preset, and 0 when there are none.
    if (workbench::presetByAgentId(presets, m_selectedPrimaryAgentId))
        return workbench::primaryAgentIdFor(presets, m_selectedPrimaryAgentId);
    if (const std::optional<WorkshopPresetType> selected = m_viewModel->selectedPreset())
        return workbench::primaryAgentIdFor(presets, selected->agentId);
    return presets.isEmpty() ? 0 : presets.first().agentId;
}

int WorkbenchPageViewModel::shownAgentId() const
{
    const QList<WorkshopPresetType> presets = m_viewModel->presets();
    const QList<WorkshopPresetType> primary = workbench::primaryPresets(presets);
    // Mapped once more because the last fallback of resolvedPrimaryAgentId() is a plain first
    // preset that need not be primary. The result is an id from the primary list, or 0 when that
    // list is empty.
    const int id = workbench::primaryAgentIdFor(presets, resolvedPrimaryAgentId());
    if (workbench::presetByAgentId(primary, id))
        return id;
    return primary.isEmpty() ? 0 : primary.first().agentId;
}

QString WorkbenchPageViewModel::agentLabel() const
{
    switch (agentFilterState()) {
    case AgentsLoading:
        return QStringLiteral("加载中");
    case AgentsEmpty:
        return QStringLiteral("暂无智能体");
    case AgentsFailed:
        return QStringLiteral("加载失败");
    default:
        break;
    }
    const QList<WorkshopPresetType> primary = workbench::primaryPresets(m_viewModel->presets());
    const std::optional<WorkshopPresetType> shown = workbench::presetByAgentId(primary, shownAgentId());
    return workbench::agentLabel(shown ? *shown : WorkshopPresetType::allTypes());
}

QString WorkbenchPageViewModel::dateStartText() const
{
    return m_dateStart.isValid() ? workbench::displayDate(m_dateStart) : QString();
}

QString WorkbenchPageViewModel::dateEndText() const
{
    return m_dateEnd.isValid() ? workbench::displayDate(m_dateEnd) : QString();
}

// ---------------------------------------------------------------- calls

void WorkbenchPageViewModel::refresh()
{
    // An explicit refresh also lifts the pause left by a failed next page.
    m_loadMorePaused = false;
    launchTask(m_viewModel->refresh(), QStringLiteral("workbench refresh"));
}

void WorkbenchPageViewModel::selectAgent(int agentId)
{
    const std::optional<WorkshopPresetType> preset = workbench::presetByAgentId(m_viewModel->presets(), agentId);
    if (!preset)
        return;
    m_selectedPrimaryAgentId = preset->agentId;
    m_loadMorePaused = false;
    launchTask(m_viewModel->selectPreset(*preset), QStringLiteral("workbench select preset"));
    // Emitted directly because shownAgentId() depends on m_selectedPrimaryAgentId, which belongs
    // to the page and not to the view model.
    emitChanged();
}

void WorkbenchPageViewModel::setDateRange(QDate start, QDate end)
{
    // An incomplete or malformed range is ignored and the earlier one stays.
    if (!start.isValid() || !end.isValid())
        return;
    // The order of the two ends does not matter: from the 10th to the 1st becomes from the 1st to
    // the 10th.
    if (end < start)
        std::swap(start, end);
    // Both dates are set together here and cleared together in clearDateRange(), which is why
    // hasDateRange() can test the start alone.
    m_dateStart = start;
    m_dateEnd = end;
    emitChanged();
    launchTask(m_viewModel->updateDateRange(workbench::apiDate(start), workbench::apiDate(end)),
               QStringLiteral("workbench date range"));
}

void WorkbenchPageViewModel::setDateRangeKeys(const QString &startKey, const QString &endKey)
{
    // A key that is not an ISO date parses to an invalid QDate, which setDateRange() ignores.
    setDateRange(QDate::fromString(startKey, Qt::ISODate), QDate::fromString(endKey, Qt::ISODate));
}

QString WorkbenchPageViewModel::dateStartKey() const
{
    return m_dateStart.isValid() ? workbench::apiDate(m_dateStart) : QString();
}

QString WorkbenchPageViewModel::dateEndKey() const
{
    return m_dateEnd.isValid() ? workbench::apiDate(m_dateEnd) : QString();
}

void WorkbenchPageViewModel::clearDateRange()
{
    m_dateStart = {};
    m_dateEnd = {};
    emitChanged();
    launchTask(m_viewModel->updateDateRange(), QStringLiteral("workbench date range"));
}

std::optional<WorkbenchOutputItem> WorkbenchPageViewModel::itemAt(int row) const
{
    // Reads m_items and not the view model's list, which may already have moved on while a redraw
    // is pending; the row tapped is then still the row drawn.
    if (row < 0 || row >= m_items.size())
        return std::nullopt;
    return m_items.at(row);
}

void WorkbenchPageViewModel::openAt(int row)
{
    if (const std::optional<WorkbenchOutputItem> item = itemAt(row))
        launchTask(openOutput(*item), QStringLiteral("workbench open output"));
}

void WorkbenchPageViewModel::toggleSelectionAt(int row, bool selected)
{
    const std::optional<WorkbenchOutputItem> item = itemAt(row);
    if (!item || item->isGenerating || !m_toggle)
        return;
    // The hook's result is not needed: the redraw reads the staged keys again, so a toggle that
    // was turned down shows the tick as it really is.
    m_toggle(*item, selected);
    rebuildCards();
}

void WorkbenchPageViewModel::runCommandAt(int row, const QString &action)
{
    if (const std::optional<WorkbenchOutputItem> item = itemAt(row))
        launchTask(runCommand(*item, action), QStringLiteral("workbench command"));
}

// The output is taken by value because the coroutine outlives the caller's copy. A second tap on
// the same output while it is opening returns silently.
QCoro::Task<void> WorkbenchPageViewModel::openOutput(WorkbenchOutputItem output)
{
    if (output.isGenerating) {
        ToastController::instance().info(kGeneratingToast);
        co_return;
    }
    if (output.id.isEmpty()) {
        ToastController::instance().warning(kMissingIdToast);
        co_return;
    }
    const QString key = workbenchSelectionKey(output);
    if (m_openingKeys.contains(key))
        co_return;
    m_openingKeys.insert(key);
    QString agentId;
    // The output's own agent comes first, then the selected preset's; with neither, the id stays
    // empty.
    if (output.agentId >= 1)
        agentId = QString::number(output.agentId);
    else if (const std::optional<WorkshopPresetType> selected = m_viewModel->selectedPreset())
        agentId = QString::number(selected->agentId);
    const QString code = commandStockCode(output);
    const auto self = LatestRequest::ownerGuard(this);
    try {
        QCoro::Task<void> opening = m_deps.openReport(output, agentId, code);
        co_await std::move(opening);
    } catch (...) {
        // The key is released on failure too, or this output could not be opened again for the
        // life of the page. Without the page there is no set left to update.
        if (self)
            m_openingKeys.remove(key);
        throw;
    }
    if (self)
        m_openingKeys.remove(key);
}

QString WorkbenchPageViewModel::commandStockCode(const WorkbenchOutputItem &output) const
{
    return output.stockCode.isEmpty() ? m_viewModel->stockCode() : output.stockCode;
}

QCoro::Task<WorkbenchOutputCommands::Outcome> WorkbenchPageViewModel::runCommand(WorkbenchOutputItem output,
                                                                                   QString action)
{
    using Kind = WorkbenchOutputCommands::Outcome::Kind;
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<WorkbenchOutputCommands::Outcome> running = m_commands->run(output, action, m_viewModel->stockCode());
    const WorkbenchOutputCommands::Outcome outcome = co_await std::move(running);
    // The page is gone, so there is nothing to refresh and no toast; the caller still gets the
    // outcome.
    if (!self)
        co_return outcome;
    switch (outcome.kind) {
    case Kind::unavailable:
        ToastController::instance().warning(outcome.message);
        break;
    case Kind::succeeded:
        ToastController::instance().success(outcome.message);
        refresh();
        break;
    case Kind::failed:
        ToastController::instance().error(outcome.message);
        break;
    // These outcomes end without a toast or a refresh from the page.
    case Kind::alreadyRunning:
    case Kind::declined:
    case Kind::downloaded:
        break;
    }
    co_return outcome;
}

bool WorkbenchPageViewModel::checkLoadMore(qreal remaining, bool byUser)
{
    // Cleared before any of the early returns, so that a check which loads nothing still allows
    // the next one to be requested.
    m_loadMoreCheckScheduled = false;
    if (byUser)
        m_loadMorePaused = false;
    if (m_loadMorePaused || m_viewModel->loadingPresets() || m_viewModel->loading() || m_viewModel->loadingMore()
        || !m_viewModel->hasMore())
        return false;
    // A negative distance from overscrolling counts as 0. At exactly 240 the next page is loaded,
    // at 241 it is not. After a loaded page the redraw checks again, so short pages keep loading
    // until the list is long enough.
    if (std::max<qreal>(0, remaining) > kLoadMoreDistance)
        return false;
    launchTask(m_viewModel->loadMore(), QStringLiteral("workbench load more"));
    return true;
}

void WorkbenchPageViewModel::scheduleLoadMoreCheck()
{
    if (m_loadMoreCheckScheduled)
        return;
    // Set before the signal: a handler that calls checkLoadMore() at once clears the flag, and
    // setting it afterwards would block all later checks.
    m_loadMoreCheckScheduled = true;
    emit loadMoreCheckRequested();
}

// ---------------------------------------------------------------- targets

void WorkbenchPageViewModel::scheduleApplyTarget()
{
    if (!m_active || !m_target || m_targetRequest == 0 || m_targetRequest == m_lastHandledRequest
        || m_targetScheduled)
        return;
    m_targetScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_targetScheduled = false;
        launchTask(applyTarget(), QStringLiteral("workbench target"));
    });
}

QCoro::Task<void> WorkbenchPageViewModel::applyTarget()
{
    if (!m_active || !m_target || m_targetRequest == 0 || m_targetRequest == m_lastHandledRequest)
        co_return;
    // Copied because setTarget() may replace both during the await. If request 5 arrives while 4
    // is being applied, 4 is the one recorded below and 5 still counts as new.
    const int request = m_targetRequest;
    const WorkshopPresetType target = *m_target;
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> selecting = m_viewModel->selectPresetByTarget(target);
    const bool selected = co_await std::move(selecting);
    if (!self)
        co_return;
    if (selected) {
        const std::optional<WorkshopPresetType> preset = m_viewModel->selectedPreset();
        const int primary =
            workbench::primaryAgentIdFor(m_viewModel->presets(), preset ? preset->agentId : target.agentId);
        if (primary != m_selectedPrimaryAgentId) {
            m_selectedPrimaryAgentId = primary;
            rebuildAgents();
            emitChanged();
        }
        m_lastHandledRequest = request;
        co_return;
    }
    // Presets still loading: the next change tries again.
    if (m_viewModel->loadingPresets())
        co_return;
    // The presets are there but the target could not be selected. It is marked as handled, or
    // every later change would try it again.
    m_lastHandledRequest = request;
}

// ---------------------------------------------------------------- confirmation

QCoro::Task<bool> WorkbenchPageViewModel::confirm(WorkbenchOutputCommands::Confirmation confirmation)
{
    // With nobody connected no answer could ever come and the command would wait forever, so it is
    // declined instead.
    if (!isSignalConnected(QMetaMethod::fromSignal(&WorkbenchPageViewModel::confirmRequested))) {
        qWarning() << "[WorkbenchPage] no confirmation dialog";
        co_return false;
    }
    // Only one question is open at a time; a new one answers the previous with false.
    settleConfirmation(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answered = promise->future();
    // Stored with its id before the signal, so that a handler which answers at once finds the open
    // question; the await below then sees a finished future. Ids start at 1, which leaves 0 for
    // "none open".
    m_openConfirm = promise;
    m_openConfirmRequest = ++m_lastConfirmRequest;
    emit confirmRequested(m_openConfirmRequest, confirmation.title, confirmation.message, confirmation.danger);
    const bool accepted = co_await answered;
    co_return accepted;
}

void WorkbenchPageViewModel::answerConfirmation(int requestId, bool accepted)
{
    // A late answer is dropped: once question 2 has replaced question 1, an answer for 1 no longer
    // matches.
    if (requestId > 0 && requestId == m_openConfirmRequest)
        settleConfirmation(accepted);
}

void WorkbenchPageViewModel::settleConfirmation(bool accepted)
{
    // The member is emptied before the promise is finished, so each question is settled once and a
    // repeated call finds nothing open.
    const std::shared_ptr<QPromise<bool>> open = std::exchange(m_openConfirm, nullptr);
    m_openConfirmRequest = 0;
    if (!open)
        return;
    // The result must be added before finish(), since a finished promise takes no more results and
    // the waiting coroutine reads this one.
    open->addResult(accepted);
    open->finish();
}

} // namespace tvr
