/*
 * Carries out a tapped feed action. handle() drops disabled actions, asks for confirmation where
 * needed, then tries the routes in a fixed order: download, AI without a call, endpoint, detail
 * view, AI, fallback. The first match ends the run, so the order decides what an action with
 * several traits does. The view it started from is held weakly, since it may go during a wait, and
 * it is checked again before later steps and toasts.
 */
#include "views_models/feed/feed_action_handler.h"

#include "common/app_toast.h"
#include "common/json_readers.h"
#include "common/user_safe_error_message.h"
#include "data/services/report_service.h"
#include "domain/models/feed_report_download_request.h"
#include "views_models/documents/report_downloads.h"

#include <QPointer>

namespace tvr {

namespace {

const QString kSubmittedSuffix = QStringLiteral("已提交");
const QString kMissingDownloadId = QStringLiteral("当前报告缺少下载标识");
const QString kUnsupportedKind = QStringLiteral("暂不支持该操作方式");
const QString kMissingReportId = QStringLiteral("当前报告缺少详情标识");
const QString kMissingKnowledgeId = QStringLiteral("当前资料缺少详情标识");

// This endpoint only names the knowledge the AI answers from: the AI pane
// asks it itself, so the action opens the AI without calling it.
bool shouldOpenAiWithoutEndpoint(const FeedItemAction &action)
{
    return action.opensAiConversation()
        && action.endpoint.trimmed().toLower() == QLatin1String("/agent_output/get_knowledge_by_source");
}

// Without a factory (or a repository from it) the call fails like a refused one.
std::shared_ptr<FeedRepository> makeFeedRepository(const FeedActionHandler::FeedRepositoryFactory &factory)
{
    std::shared_ptr<FeedRepository> repository = factory ? factory() : nullptr;
    if (!repository)
        throw FeedException(FeedRepository::kActionFailed);
    return repository;
}

// The view is shown while the object it started from lives.
bool isShown(const QPointer<QObject> &view)
{
    return !view.isNull();
}

// Chooses how the file's link is found: an action with an endpoint gets a loader that calls it,
// otherwise the loader stays empty and the download has the report id and the repository to go by.
// The request is needed either way, so an action and item that yield none stop here with a
// warning.
QCoro::Task<void> handleDownload(QPointer<QObject> view, FeedItemActionContext context,
                                 FeedActionHandler::Dependencies dependencies)
{
    const std::optional<FeedReportDownloadRequest> request =
        FeedReportDownloadRequest::from(context.action, context.item);
    if (!request) {
        if (isShown(view))
            AppToast::warning(kMissingDownloadId);
        co_return;
    }
    ReportLinkLoader linkLoader;
    const QString endpoint = context.action.endpoint.trimmed();
    if (!endpoint.isEmpty()) {
        // Captures the factory rather than a repository, so one is made only when the link is
        // asked for, and a missing one throws from there.
        linkLoader = [factory = dependencies.feedRepository, endpoint, method = context.action.method,
                      params = context.action.ext]() -> QCoro::Task<ReportDownloadLink> {
            // Copied into the frame: the loader may go before the call returns.
            const auto repository = makeFeedRepository(factory);
            const QString path = endpoint;
            const QString verb = method;
            const Json sent = params;
            QCoro::Task<Json> executing = repository->executeFeedAction(path, verb, sent);
            Json reply = co_await std::move(executing);
            co_return reportDownloadLinkFromResponse(HttpResult::fromEnvelope(std::move(reply)));
        };
    }
    QCoro::Task<void> downloading = downloadReportFile(view.data(), context.item.title, request->reportId,
                                                       dependencies.reportRepository, dependencies.saveDialog,
                                                       std::move(linkLoader));
    co_await std::move(downloading);
}

// Opens a report that the action carries inline or that the context can request; with neither it
// warns. An empty kind counts as "navigate", and another kind is turned away before the report is
// looked at.
QCoro::Task<void> handleReportDetail(QPointer<QObject> view, FeedItemActionContext context,
                                     FeedActionHandler::ViewAction onOpenReport)
{
    const QString kind = context.action.kind.trimmed();
    if (!kind.isEmpty() && kind != QLatin1String("navigate")) {
        AppToast::warning(kUnsupportedKind);
        co_return;
    }
    if (!inlineReportDetailFromActionContext(context) && !context.reportRequest()) {
        AppToast::warning(kMissingReportId);
        co_return;
    }
    if (!onOpenReport)
        co_return;
    // The context is moved only here, after the checks above have read it.
    QCoro::Task<void> opening = onOpenReport(view.data(), std::move(context));
    co_await std::move(opening);
}

// The knowledge request is checked before the callback, so its absence is reported even when
// nothing could open the view.
QCoro::Task<void> handleKnowledgeDetail(QPointer<QObject> view, FeedItemActionContext context,
                                        FeedActionHandler::ViewAction onOpenKnowledge)
{
    if (!context.knowledgeRequest()) {
        AppToast::warning(kMissingKnowledgeId);
        co_return;
    }
    if (!onOpenKnowledge)
        co_return;
    QCoro::Task<void> opening = onOpenKnowledge(view.data(), std::move(context));
    co_await std::move(opening);
}

// Calls the action's endpoint; true when it succeeded. A failure (a refused
// endpoint included: nothing is sent then) ends in the error toast while the
// view lives.
QCoro::Task<bool> callEndpoint(QPointer<QObject> view, FeedItemAction action,
                               FeedActionHandler::FeedRepositoryFactory factory)
{
    // Making the repository inside the try lets a missing one end in the same toast as a failed
    // call.
    try {
        const auto repository = makeFeedRepository(factory);
        // The arguments live in this frame, so references to them stay valid during the wait.
        const QString endpoint = action.endpoint.trimmed();
        const QString method = action.method;
        const Json params = action.ext;
        QCoro::Task<Json> executing = repository->executeFeedAction(endpoint, method, params);
        co_await std::move(executing);
    } catch (const FeedException &error) {
        // A FeedException brings its own message, which passes through userSafeErrorMessage()
        // first; other exceptions show the fixed text alone.
        if (isShown(view))
            AppToast::error(userSafeErrorMessage(error.message(), FeedRepository::kActionFailed));
        co_return false;
    } catch (...) {
        if (isShown(view))
            AppToast::error(FeedRepository::kActionFailed);
        co_return false;
    }
    co_return true;
}

// The endpoint call of a command: "<label>已提交" once it succeeded.
QCoro::Task<void> submitEndpoint(QPointer<QObject> view, FeedItemAction action,
                                 FeedActionHandler::FeedRepositoryFactory factory)
{
    // Kept before the action is moved into the call, because the toast needs it afterwards.
    const QString label = action.label;
    QCoro::Task<bool> calling = callEndpoint(view, std::move(action), std::move(factory));
    const bool called = co_await std::move(calling);
    if (called && isShown(view))
        AppToast::success(label + kSubmittedSuffix);
}

// Borrows the callback by reference, which holds because handle() awaits this while its own copy
// stays in its frame.
QCoro::Task<void> askAi(const FeedActionHandler::AskAi &onAskAi, FeedItemActionContext context)
{
    if (!onAskAi)
        co_return;
    QCoro::Task<void> asking = onAskAi(std::move(context));
    co_await std::move(asking);
}

} // namespace

FeedActionHandler::FeedActionHandler(Dependencies dependencies, Callbacks callbacks)
    : m_dependencies(std::move(dependencies))
    , m_callbacks(std::move(callbacks))
{
}

QCoro::Task<void> FeedActionHandler::handle(QObject *view, FeedItemActionContext context)
{
    // Copies in the frame: the caller may drop the handler while this waits.
    const Dependencies dependencies = m_dependencies;
    const Callbacks callbacks = m_callbacks;
    const QPointer<QObject> shown(view);
    // Refers into this frame's context, so the context is handed on as a copy below; moving it
    // would empty the action that later checks read.
    const FeedItemAction &action = context.action;

    // Comes before the question, so a disabled action opens no dialog.
    if (!action.enabled)
        co_return;
    if (action.confirm) {
        // An action that demands confirmation is not run when there is no way to ask.
        if (!dependencies.confirm)
            co_return;
        const QString label = action.label;
        QCoro::Task<bool> confirming = dependencies.confirm(label);
        const bool confirmed = co_await std::move(confirming);
        if (!confirmed || !isShown(shown))
            co_return;
    }
    // Reached without a question too, so a null view stops here and starts no route.
    if (!isShown(shown))
        co_return;

    // Has to precede the endpoint route: a download's endpoint supplies the link and would
    // otherwise be submitted as a command.
    if (action.downloadsReport()) {
        QCoro::Task<void> downloading = handleDownload(shown, context, dependencies);
        co_await std::move(downloading);
        co_return;
    }

    // Also ahead of the endpoint route, which would call the address before asking the AI.
    if (shouldOpenAiWithoutEndpoint(action)) {
        QCoro::Task<void> asking = askAi(callbacks.onAskAi, context);
        co_await std::move(asking);
        co_return;
    }

    // A filled endpoint wins over the target: an action with both an endpoint and
    // "knowledge_detail" makes the call and opens no detail view.
    if (!action.endpoint.trimmed().isEmpty()) {
        if (!action.opensAiConversation()) {
            QCoro::Task<void> submitting = submitEndpoint(shown, action, dependencies.feedRepository);
            co_await std::move(submitting);
            co_return;
        }
        QCoro::Task<bool> calling = callEndpoint(shown, action, dependencies.feedRepository);
        const bool called = co_await std::move(calling);
        // A view that went away during the call takes nothing further, not
        // even the AI pane.
        if (!called || !isShown(shown))
            co_return;
        QCoro::Task<void> asking = askAi(callbacks.onAskAi, context);
        co_await std::move(asking);
        co_return;
    }

    bool handled = false;
    // Tested ahead of opensReport(), so an action that meets both conditions opens the knowledge.
    if (action.target.trimmed() == QLatin1String("knowledge_detail")) {
        QCoro::Task<void> opening = handleKnowledgeDetail(shown, context, callbacks.onOpenKnowledge);
        co_await std::move(opening);
        // Set even if the step only warned, so a missing id does not go on to the AI or the
        // fallback.
        handled = true;
    } else if (action.opensReport()) {
        QCoro::Task<void> opening = handleReportDetail(shown, context, callbacks.onOpenReport);
        co_await std::move(opening);
        handled = true;
    }
    if (handled)
        co_return;
    if (action.opensAiConversation()) {
        QCoro::Task<void> asking = askAi(callbacks.onAskAi, context);
        co_await std::move(asking);
        co_return;
    }
    if (isShown(shown) && callbacks.onFallback)
        callbacks.onFallback(context);
}

// Runs the endpoint alone, with no confirmation and no routing; a disabled action or a blank
// endpoint ends silently. The factory is copied first because the handler may be dropped during
// the wait. Without a live view the call is still sent, but no toast follows.
QCoro::Task<void> FeedActionHandler::submit(QObject *view, FeedItemAction action)
{
    const QPointer<QObject> shown(view);
    const FeedRepositoryFactory factory = m_dependencies.feedRepository;
    if (!action.enabled || action.endpoint.trimmed().isEmpty())
        co_return;
    QCoro::Task<void> submitting = submitEndpoint(shown, std::move(action), factory);
    co_await std::move(submitting);
}

// Builds a report from HTML in the action's ext, trying "verify_html" before "html". Without
// either there is no inline report, and handleReportDetail() then depends on a report request.
std::optional<ReportDetail> inlineReportDetailFromActionContext(const FeedItemActionContext &context)
{
    const Json &ext = context.action.ext;
    const auto text = [&ext](const char *key) { return json::asString(ext, key); };
    const QString html = json::firstNonEmptyText({text("verify_html"), text("html")});
    if (html.isEmpty())
        return std::nullopt;
    ReportDetail detail;
    // The feed item's own id stands in when ext names neither "id" nor "output_record_id".
    detail.id = json::firstNonEmptyText({text("id"), text("output_record_id"), context.item.feedItemId});
    detail.title = context.item.title;
    bool parsed = false;
    // Text that is no number, or one too large for an int, clears `parsed`: "12" gives 12, "abc"
    // gives 0, and an empty agent_id becomes "0" beforehand.
    const int agentId = json::firstNonEmptyText({text("agent_id"), QStringLiteral("0")}).toInt(&parsed);
    detail.agentId = parsed ? agentId : 0;
    detail.stockCode = json::firstNonEmptyText({text("stock_code"), context.item.detailStockCode()});
    detail.textType = ReportDetail::Html;
    detail.html = html;
    return detail;
}

} // namespace tvr
