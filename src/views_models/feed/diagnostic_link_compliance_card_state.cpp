/*
 * Runs a card's report generation: it asks for confirmation where the section already has content,
 * creates the task, polls it until it completes, fails or runs out of attempts, and redraws the
 * card when generation starts or ends. m_lastData keeps the item as parsed, and shownData lays the
 * generating and completed key sets over a copy of it. createAndPollReport hands over to
 * scheduleReportPoll and pollReport, which alternate until finishGeneration. Tasks the item
 * already reports as generating join at the polling step through resumeGeneratingReports. After
 * dispose, replies still on their way change nothing on screen.
 */
#include "views_models/feed/diagnostic_link_compliance_card_state.h"

#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/request_cancellation.h"
#include "common/task_launcher.h"
#include "data/repositories/roadshow_reservation_repository.h"
#include "data/repositories/workbench_output_exception.h"
#include "domain/services/workbench_output_repository.h"
#include "views_models/feed/diagnostic_card_text.h"
#include "views_models/feed/roadshow_reservation_dialog_state.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace tvr {

namespace {

using Data = DiagnosticLinkComplianceCardData;

} // namespace

DiagnosticLinkComplianceCardState::DiagnosticLinkComplianceCardState(Dependencies dependencies, FeedItem item,
                                                                     QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_item(std::move(item))
{
    // Both schedulers are later called without a test, so empty ones must be replaced before
    // scheduleResume runs below.
    if (!m_deps.timers)
        m_deps.timers = eventLoopOneShotTimers();
    if (!m_deps.frameScheduler)
        m_deps.frameScheduler = windowFrameScheduler(nullptr, this);
    m_lastData = Data::fromFeedItem(m_item);
    m_card = new DiagnosticCardViewModel(this);
    // The card only draws; generation and roadshow never leave this state.
    DiagnosticCardViewModel *card = m_card;
    // The order follows the fields of Handlers. The second and third have the same type, so
    // swapping them would still compile and send roadshow taps to the workbench.
    card->setHandlers({
        [this](const FeedItemActionContext &context, const QString &section) { handleAction(context, section); },
        [this] { openRoadshowReservationDialog(); },
        m_deps.onOpenWorkbench,
        m_deps.onOpenInvestorKnowledgeList,
        [onOpen = m_deps.onOpenReportAddress, card](const QString &title, const QString &url) {
            // The wrapper itself is always set, so the card cannot tell that onOpen is empty; the
            // test has to be here.
            if (onOpen)
                onOpen(card, title, url);
        },
    });
    m_card->setCard(m_item, shownData());
    scheduleResume();
}

DiagnosticLinkComplianceCardState::~DiagnosticLinkComplianceCardState()
{
    dispose();
}

void DiagnosticLinkComplianceCardState::setItem(const FeedItem &item)
{
    if (m_disposed || item == m_item)
        return;
    // The key sets and attempt counts survive a new item on purpose of the overlay: if the item
    // still says generating for an action that finished here, the button is shown as finished.
    m_item = item;
    m_lastData = Data::fromFeedItem(m_item);
    rebuild();
    scheduleResume();
}

void DiagnosticLinkComplianceCardState::dispose()
{
    if (m_disposed)
        return;
    // Set first, and checked by the coroutines when they resume: a request still waiting for its
    // reply is not stopped here, but it schedules no further poll.
    m_disposed = true;
    m_pollTimers.clear();
    m_pollingTaskIds.clear();
    m_completedTaskIds.clear();
    m_completedGenerationKeys.clear();
    m_pendingConfirmation.reset();
}

void DiagnosticLinkComplianceCardState::rebuild()
{
    // Raised before the signal, so a listener to changed already reads the new revision.
    ++m_revision;
    m_card->setCard(m_item, shownData());
    emit changed();
}

QString DiagnosticLinkComplianceCardState::generationActionKey(const FeedItemAction &action, const QString &section)
{
    // Covers the whole ext, so an action that comes back with a different task id gets a new key.
    // isGenerating is left out, so an action overlaid by shownAction still maps to the same key.
    return section + u':' + action.key + u':' + toQString(action.ext.dump());
}

QString DiagnosticLinkComplianceCardState::generationSlotKey(const FeedItemAction &action, const QString &section)
{
    const Json &p = action.ext;
    // Uses only the fields that tell one report from another, so a completed mark still matches
    // after a reload changes other parts of ext. Report type "3", file type "1", stock code "X"
    // and agent "7" give "diagnosis:generate:3:1:X:7".
    return QStringList{
        section,
        action.key.trimmed().toLower(),
        Data::stringFromExt(p, {"report_type", "reportType"}),
        Data::stringFromExt(p, {"file_type", "fileType"}),
        Data::stringFromExt(p, {"stock_code", "stockCode"}),
        Data::stringFromExt(p, {"agent_id", "agentId"}),
    }
        .join(u':');
}

bool DiagnosticLinkComplianceCardState::isTaskCompletedElsewhere(const QString &taskId) const
{
    return m_deps.isReportTaskCompleted && m_deps.isReportTaskCompleted(taskId);
}

FeedItemAction DiagnosticLinkComplianceCardState::shownAction(const FeedItemAction &parsed,
                                                              const QString &section) const
{
    const QString actionKey = generationActionKey(parsed, section);
    const QString taskId = Data::reportTaskIdFromExt(parsed.ext);
    const bool generating = m_generatingActionKeys.contains(actionKey);
    // The task the button names completing elsewhere only settles the
    // server's flag: a generation started here since runs another task.
    const bool completed = m_completedGenerationKeys.contains(actionKey)
        || m_completedGenerationKeys.contains(generationSlotKey(parsed, section))
        || (!generating && !taskId.isEmpty() && isTaskCompletedElsewhere(taskId));
    // With no local mark for this action, the flag parsed from the item stands.
    if (!completed && !generating)
        return parsed;
    FeedItemAction shown = parsed;
    // Completed wins over generating, which is why a new run has to clear its completed marks
    // first.
    shown.isGenerating = !completed;
    return shown;
}

DiagnosticLinkComplianceCardData DiagnosticLinkComplianceCardState::shownData() const
{
    Data data = m_lastData;
    for (FeedItemAction &action : data.diagnosisActions)
        action = shownAction(action, kDiagnosisSection);
    for (FeedItemAction &action : data.dailyPushActions)
        action = shownAction(action, kDailyPushSection);
    // The primary action is a separate copy, so it is taken again from the overlaid list;
    // otherwise its flag could disagree with the first button.
    if (!data.diagnosisActions.isEmpty())
        data.diagnosisPrimaryAction = data.diagnosisActions.first();
    return data;
}

const QList<FeedItemAction> &DiagnosticLinkComplianceCardState::actionsOf(const QString &section) const
{
    return section == kDiagnosisSection ? m_lastData.diagnosisActions : m_lastData.dailyPushActions;
}

bool DiagnosticLinkComplianceCardState::isActionGenerating(const QString &section, int index) const
{
    const QList<FeedItemAction> &actions = actionsOf(section);
    if (index < 0 || index >= actions.size())
        return false;
    // Asks the overlay rather than the parsed action, so a generation started here counts before
    // the item is reloaded.
    return shownAction(actions.at(index), section).isGenerating;
}

void DiagnosticLinkComplianceCardState::triggerAction(const QString &section, int index)
{
    const QList<FeedItemAction> &actions = actionsOf(section);
    if (index < 0 || index >= actions.size())
        return;
    handleAction({m_item, shownAction(actions.at(index), section)}, section);
}

void DiagnosticLinkComplianceCardState::dispatchDiagnosticAction(const std::optional<FeedItemAction> &action)
{
    if (!action || !action->enabled || !m_deps.onAction)
        return;
    m_deps.onAction({m_item, *action});
}

void DiagnosticLinkComplianceCardState::handleAction(const FeedItemActionContext &context, const QString &section)
{
    if (m_disposed)
        return;
    const QString key = context.action.key.trimmed().toLower();
    if (key == u"book_roadshow") {
        openRoadshowReservationDialog();
        return;
    }
    if (key != u"generate") {
        if (m_deps.onAction)
            m_deps.onAction(context);
        return;
    }
    // A spinning button's task is on its way: nothing to ask or create.
    if (shownAction(context.action, section).isGenerating)
        return;
    // An empty section starts at once; one with content goes through the confirmation and starts
    // only in resolveConfirmation.
    const bool sectionEmpty = section == kDiagnosisSection ? m_lastData.diagnosisEmpty : m_lastData.dailyPushEmpty;
    if (sectionEmpty) {
        launchTask(createAndPollReport(context.action, section), QStringLiteral("[Diagnosis] create report"),
                   kGenerationFailed);
        return;
    }
    openGenerateConfirmationDialog(context.action, section);
}

void DiagnosticLinkComplianceCardState::openGenerateConfirmationDialog(const FeedItemAction &action,
                                                                       const QString &section)
{
    const bool diagnosis = section == kDiagnosisSection;
    const Data &d = m_lastData;
    const QString title = diagnosis ? d.diagnosisTitle : d.dailyPushTitle;
    const QString docTitle = diagnosis ? d.diagnosisDocTitle : d.dailyPushDocTitle;
    // The action's own expected time comes first; the section's cost time is the fallback.
    const QString expected = Data::stringFromExt(action.ext, {"expected_time", "expectedTime"},
                                                 diagnosis ? d.diagnosisDocCostTime : d.dailyPushDocCostTime);
    const auto &reportAction = diagnosis ? d.diagnosisReportAction : d.dailyPushReportAction;
    // Stored before the signal, since a directly connected listener may answer while it is being
    // emitted. A later request replaces an unanswered one.
    m_pendingConfirmation = PendingConfirmation{action, section};
    emit confirmationRequested({
        {QStringLiteral("title"), title},
        {QStringLiteral("documentTitle"), docTitle.trimmed().isEmpty() ? title : docTitle},
        {QStringLiteral("updateTime"), (diagnosis ? d.diagnosisTime : d.dailyPushTime).trimmed()},
        {QStringLiteral("expectedTime"), diagnostic_card::displayExpectedTime(expected)},
        {QStringLiteral("reportTitle"), diagnostic_card::reportTitleWithSuffix(title)},
        {QStringLiteral("canViewReport"), reportAction.has_value()},
    });
}

void DiagnosticLinkComplianceCardState::resolveConfirmation(bool confirmed)
{
    // Taking the request out first means one answer uses it up: a second confirm, or a view after
    // a confirm, finds nothing. Declining discards it too.
    std::optional<PendingConfirmation> pending = std::exchange(m_pendingConfirmation, std::nullopt);
    if (!confirmed || !pending || m_disposed)
        return;
    launchTask(createAndPollReport(pending->action, pending->section), QStringLiteral("[Diagnosis] create report"),
               kGenerationFailed);
}

void DiagnosticLinkComplianceCardState::viewReportFromConfirmation()
{
    std::optional<PendingConfirmation> pending = std::exchange(m_pendingConfirmation, std::nullopt);
    if (!pending || m_disposed)
        return;
    // Opens the same report action whose presence was announced as canViewReport;
    // dispatchDiagnosticAction still drops it if it is disabled.
    dispatchDiagnosticAction(pending->section == kDiagnosisSection ? m_lastData.diagnosisReportAction
                                                                   : m_lastData.dailyPushReportAction);
}

// The parameters are taken by value because the coroutine outlives the call: references to the
// caller's pending confirmation would dangle after the first suspension.
QCoro::Task<void> DiagnosticLinkComplianceCardState::createAndPollReport(FeedItemAction action, QString section)
{
    const QString actionKey = generationActionKey(action, section);
    const QString slotKey = generationSlotKey(action, section);
    // Checked again although handleAction did so: resumeGeneratingReports may have marked the
    // action while the confirmation was open.
    if (action.isGenerating || m_generatingActionKeys.contains(actionKey))
        co_return;
    // Marked before the first await, so the button spins during the request and a second tap
    // creates no second task. The completed marks of an earlier run must go as well, because they
    // would hide the spinner and make scheduleReportPoll refuse.
    m_generatingActionKeys.insert(actionKey);
    m_completedGenerationKeys.remove(actionKey);
    m_completedGenerationKeys.remove(slotKey);
    rebuild();

    const auto self = LatestRequest::ownerGuard(this);
    const Json &p = action.ext;
    const QString version = Data::stringFromExt(p, {"version"}, QStringLiteral("v4"));
    QString failure;
    try {
        WorkbenchOutputRepository::ReportTaskRequest request;
        const qint64 reportType = Data::intFromExt(p, {"report_type", "reportType"});
        const qint64 fileType = Data::intFromExt(p, {"file_type", "fileType"});
        const qint64 agentId = Data::intFromExt(p, {"agent_id", "agentId"});
        request.stockCode = Data::stringFromExt(p, {"stock_code", "stockCode"}, m_item.detailStockCode());
        // The upper limits are tested on the 64-bit values before the casts: 2147483648 is refused
        // here instead of turning into a different int. Throwing leads to the shared failure path,
        // which clears the generating mark.
        if (reportType < 1 || agentId < 1 || request.stockCode.isEmpty() || reportType > INT_MAX
            || agentId > INT_MAX)
            throw WorkbenchOutputException(kIncompleteParameters);
        if (!m_deps.outputRepository)
            throw WorkbenchOutputException(kGenerationFailed);
        request.reportType = int(reportType);
        // An oversized file type is clamped rather than refused: 3000000000 becomes 2147483647.
        request.fileType = int(std::clamp<qint64>(fileType, INT_MIN, INT_MAX));
        request.agentId = int(agentId);
        request.agentSource = Data::valueFromExt(p, {"agent_source", "agentSource"}).value_or(Json(""));
        request.contentSubtype = Data::stringFromExt(p, {"content_subtype", "contentSubtype"});
        // The local pointer keeps the repository alive across the await even if this card is
        // destroyed meanwhile.
        const std::shared_ptr<WorkbenchOutputRepository> repository = m_deps.outputRepository;
        QCoro::Task<ReportTaskCreationResult> pending = repository->createReportTask(std::move(request));
        const ReportTaskCreationResult created = co_await std::move(pending);
        // The card may have been destroyed during the await, so no member may be touched before
        // this test.
        if (!self)
            co_return;
        // The platform may hand back the id of a task this card saw complete:
        // the new generation polls it afresh instead of waiting for a poll
        // that the completed mark would never let start.
        m_completedTaskIds.remove(created.taskId);
        // A new generation gets the full number of attempts, even under an id that was polled
        // before.
        m_pollAttempts[created.taskId] = 0;
        scheduleReportPoll(actionKey, slotKey, created.taskId, version);
        // Leaves the action marked as generating; from here on finishGeneration removes the mark.
        co_return;
    } catch (const RequestCancelledException &) {
        // An empty text means no toast: a cancelled request only stops the spinner.
        failure = QString();
    } catch (const WorkbenchOutputException &error) {
        failure = error.message();
        if (failure.trimmed().isEmpty())
            failure = kGenerationFailed;
    } catch (...) {
        failure = kGenerationFailed;
    }
    if (!self)
        co_return;
    // Reached only when creation failed; success has returned above.
    m_generatingActionKeys.remove(actionKey);
    if (m_disposed)
        co_return;
    rebuild();
    if (!failure.isEmpty())
        AppToast::error(failure);
}

void DiagnosticLinkComplianceCardState::scheduleReportPoll(const QString &actionKey, const QString &slotKey,
                                                           const QString &taskId, const QString &version)
{
    // Allows one waiting timer per task, so a resume during the wait does not double the polling.
    if (m_disposed || m_completedTaskIds.contains(taskId) || m_completedGenerationKeys.contains(actionKey)
        || m_completedGenerationKeys.contains(slotKey) || m_pollTimers.contains(taskId))
        return;
    const QPointer<DiagnosticLinkComplianceCardState> self(this);
    m_pollTimers[taskId] = m_deps.timers(m_deps.pollInterval, [self, actionKey, slotKey, taskId, version] {
        if (!self)
            return;
        // Destroys this very timer's handle; the captured copies are taken first.
        const QString a = actionKey, s = slotKey, t = taskId, v = version;
        // Has to go before the poll, or the entry would make scheduleReportPoll refuse the next
        // round for this task.
        self->m_pollTimers.erase(t);
        launchTask(self->pollReport(a, s, t, v), QStringLiteral("[Diagnosis] report poll"), kGenerationFailed);
    });
}

QCoro::Task<void> DiagnosticLinkComplianceCardState::pollReport(QString actionKey, QString slotKey, QString taskId,
                                                                QString version)
{
    // The same marks were tested when the timer was set, but the task may have completed or the
    // card been disposed during the wait.
    if (m_disposed || m_completedTaskIds.contains(taskId) || m_completedGenerationKeys.contains(actionKey)
        || m_completedGenerationKeys.contains(slotKey))
        co_return;
    // While a request is in flight its timer entry is already gone, so a resume can set another
    // timer for the task. That timer's poll ends here, and the running one carries on.
    if (m_pollingTaskIds.contains(taskId))
        co_return;
    m_pollingTaskIds.insert(taskId);
    const int attempt = m_pollAttempts.value(taskId, 0) + 1;
    m_pollAttempts[taskId] = attempt;
    // With a limit of 3, three requests go out; the fourth round sends none and reports the
    // timeout.
    if (attempt > m_deps.maxPollAttempts) {
        m_pollingTaskIds.remove(taskId);
        finishGeneration(actionKey, taskId, kGenerationTimedOut);
        co_return;
    }

    const QPointer<DiagnosticLinkComplianceCardState> self(this);
    // The completion callbacks run even when the card went meanwhile.
    const auto onTaskCompleted = m_deps.onReportTaskCompleted;
    const auto onGenerationCompleted = m_deps.onReportGenerationCompleted;
    std::optional<ReportTaskPollResult> result;
    try {
        const std::shared_ptr<WorkbenchOutputRepository> repository = m_deps.outputRepository;
        QCoro::Task<ReportTaskPollResult> pending = repository->fetchReportTaskStatus(taskId, version);
        result = co_await std::move(pending);
    } catch (...) {
        // Counted as an attempt and retried after another interval.
    }
    // Released before any rescheduling, or the next poll would take this one for still running and
    // stop.
    if (self)
        self->m_pollingTaskIds.remove(taskId);
    // No result means the request threw. That does not end the generation; only the attempt limit
    // stops repeated failures.
    if (!result) {
        if (self && !self->m_disposed)
            self->scheduleReportPoll(actionKey, slotKey, taskId, version);
        co_return;
    }
    switch (result->state) {
    case ReportTaskPollState::pending:
        if (self && !self->m_disposed)
            self->scheduleReportPoll(actionKey, slotKey, taskId, version);
        co_return;
    case ReportTaskPollState::terminalFailure:
        // The server's message is shown when it has one, the general text when it is blank.
        if (self)
            self->finishGeneration(actionKey, taskId,
                                   result->message.trimmed().isEmpty() ? kGenerationFailed : result->message);
        co_return;
    case ReportTaskPollState::completed:
        break;
    }
    if (self) {
        // The marks must be in place before finishGeneration, whose rebuild reads them: an item
        // that still says generating would otherwise keep the button spinning.
        self->m_completedTaskIds.insert(taskId);
        self->m_completedGenerationKeys.insert(actionKey);
        self->m_completedGenerationKeys.insert(slotKey);
        self->finishGeneration(actionKey, taskId);
    }
    if (onTaskCompleted)
        onTaskCompleted(taskId);
    if (onGenerationCompleted) {
        try {
            QCoro::Task<void> reloading = onGenerationCompleted();
            co_await std::move(reloading);
        } catch (...) {
            // A failed reload leaves the generation completed; the feed reports its own failures.
        }
    }
}

void DiagnosticLinkComplianceCardState::finishGeneration(const QString &actionKey, const QString &taskId,
                                                         const QString &message)
{
    // The bookkeeping is cleared even on a disposed card; only the redraw and the toast are
    // skipped. An empty message means success.
    m_pollAttempts.remove(taskId);
    m_pollTimers.erase(taskId);
    m_generatingActionKeys.remove(actionKey);
    if (m_disposed)
        return;
    rebuild();
    if (!message.isEmpty())
        AppToast::error(message);
}

void DiagnosticLinkComplianceCardState::scheduleResume()
{
    // The callback may run after the card is gone, so it holds a guarded pointer instead of this.
    const QPointer<DiagnosticLinkComplianceCardState> self(this);
    m_deps.frameScheduler([self] {
        if (self)
            self->resumeGeneratingReports();
    });
}

void DiagnosticLinkComplianceCardState::resumeGeneratingReports()
{
    if (m_disposed)
        return;
    m_lastData = Data::fromFeedItem(m_item);
    const auto resume = [&](const QList<FeedItemAction> &actions, const QString &section) {
        for (const FeedItemAction &action : actions) {
            if (!Data::isGeneratingAction(action))
                continue;
            const QString taskId = Data::reportTaskIdFromExt(action.ext);
            const QString actionKey = generationActionKey(action, section);
            const QString slotKey = generationSlotKey(action, section);
            // Without a task id there is nothing to poll, and a completed mark outranks an item
            // that has not caught up yet.
            if (taskId.isEmpty() || m_completedTaskIds.contains(taskId) || isTaskCompletedElsewhere(taskId)
                || m_completedGenerationKeys.contains(actionKey) || m_completedGenerationKeys.contains(slotKey))
                continue;
            // Marks the action as if it had been started here, so a tap on it creates no second
            // task.
            m_generatingActionKeys.insert(actionKey);
            // An existing count is kept, unlike in createAndPollReport: a task at attempt 5 stays
            // at 5, so repeated item updates cannot push the timeout back.
            if (!m_pollAttempts.contains(taskId))
                m_pollAttempts[taskId] = 0;
            scheduleReportPoll(actionKey, slotKey, taskId,
                               Data::stringFromExt(action.ext, {"version"}, QStringLiteral("v4")));
        }
    };
    resume(m_lastData.diagnosisActions, kDiagnosisSection);
    resume(m_lastData.dailyPushActions, kDailyPushSection);
}

void DiagnosticLinkComplianceCardState::openRoadshowReservationDialog()
{
    if (m_disposed)
        return;
    const QString stockCode = m_item.detailStockCode().trimmed();
    // The dialog is created for one stock code, so without it the user gets a warning instead.
    if (stockCode.isEmpty()) {
        AppToast::warning(kMissingStockCode);
        return;
    }
    // One dialog at a time; an earlier one still open ignores its reply.
    if (m_roadshowDialog) {
        // deleteLater only takes effect once control returns to the event loop, so the old dialog
        // is dismissed first.
        m_roadshowDialog->dismiss();
        m_roadshowDialog->deleteLater();
    }
    auto *dialog = new RoadshowReservationDialogState(m_deps.roadshowRepository, stockCode, this);
    m_roadshowDialog = dialog;
    const QPointer<DiagnosticLinkComplianceCardState> self(this);
    // Connected before the dialog is announced, so an acceptance cannot come before the listener.
    connect(dialog, &RoadshowReservationDialogState::accepted, this, [self] {
        if (self && !self->m_disposed)
            AppToast::success(kReservationSubmitted);
    });
    emit roadshowReservationRequested(dialog);
}

} // namespace tvr
