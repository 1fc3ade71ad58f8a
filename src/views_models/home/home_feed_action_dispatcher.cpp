/*
 * Carries out what the user picks on feed cards, on feed detail pages and in reports opened from
 * them: opening a page, asking the AI, submitting a command or downloading a file. Public handlers
 * check that the home screen is shown and launch a coroutine, which holds a DispatchSlot so that a
 * repeated tap is dropped while the first still runs. A detail opened from a push also starts a
 * switch of the bound company, and that page's AI and report buttons wait for it. start() must
 * supply the dependencies before anything can be opened.
 */
#include "views_models/home/home_feed_action_dispatcher.h"

#include "common/app_toast.h"
#include "common/file_download.h"
#include "common/json_readers.h"
#include "common/user_safe_error_message.h"
#include "domain/models/document_file_types.h"
#include "navigation/routes/document_pages.h"
#include "views_models/feed/diagnostic_card_text.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/web_address.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "data/repositories/knowledge_source_repository.h"
#include "navigation/app_route_table.h"
#include "views_models/database/knowledge_source_detail_opening.h"
#include "views_models/documents/report_downloads.h"
#include "views_models/documents/view_report_view_model.h"
#include "views_models/feed/feed_action_confirmation.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_detail_view_model.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/home/home_tab_navigator.h"
#include "state/stock_context.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPromise>
#include <QTimer>
#include <QUrl>

namespace tvr {

namespace {

const QString kResearchFactor = QStringLiteral("research_factor");
const QString kFeedDetailTarget = QStringLiteral("feed_detail");

} // namespace

// Marks one card and button as being dispatched for as long as it lives; a
// slot that finds its key taken is empty.
class HomeFeedActionDispatcher::DispatchSlot
{
public:
    using Scope = FeedActionsInFlight::Scope;

    // Tries to take the key at once; the holder must test the slot and return when it is empty.
    // Without an action key the slot stands for the whole feed item within its scope.
    DispatchSlot(HomeFeedActionDispatcher *owner, Scope scope, QString feedItemId, QString actionKey = {})
        : m_registry(owner->m_inFlight)
        , m_scope(scope)
        , m_feedItemId(std::move(feedItemId))
        , m_actionKey(std::move(actionKey))
        , m_acquired(m_registry->acquire(m_scope, m_feedItemId, m_actionKey))
    {
    }
    ~DispatchSlot()
    {
        // A refused slot must not release, or it would free the key of the dispatch that holds it.
        if (m_acquired && m_registry)
            m_registry->release(m_scope, m_feedItemId, m_actionKey);
    }
    // A copy would release the same key a second time, while the other holder may still be
    // working.
    DispatchSlot(const DispatchSlot &) = delete;
    DispatchSlot &operator=(const DispatchSlot &) = delete;

    explicit operator bool() const { return m_acquired; }

private:
    // The registry is a child of the dispatcher, while a slot lives in a coroutine frame that can
    // end later, hence the guarded pointer.
    QPointer<FeedActionsInFlight> m_registry;
    Scope m_scope;
    QString m_feedItemId;
    QString m_actionKey;
    // Declared last because its initializer reads the members above, and members are initialized
    // in order of declaration.
    bool m_acquired;
};

HomeFeedActionDispatcher::HomeFeedActionDispatcher(HomeTabNavigator *tabs, HomeActions *actions, QObject *parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_actions(actions)
    , m_confirmation(new FeedActionConfirmation(this))
    , m_inFlight(new FeedActionsInFlight(this))
{
}

HomeFeedActionDispatcher::~HomeFeedActionDispatcher() = default;

void HomeFeedActionDispatcher::start(Dependencies dependencies)
{
    m_dependencies = std::move(dependencies);
    m_stockContext = m_dependencies.stockContext;
    m_aiStaging = m_dependencies.aiStaging;
    m_running = true;
}

// Tasks already launched are not cancelled here. They end by themselves where they test isShown()
// or a guard after a wait.
void HomeFeedActionDispatcher::stop()
{
    m_running = false;
    clearPendingPushFeedDetailStockSwitch();
}

// Trimmed, and empty without a stock context, so callers can compare it directly with a trimmed
// request code.
QString HomeFeedActionDispatcher::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

void HomeFeedActionDispatcher::handleFeedAction(const FeedItemActionContext &context)
{
    if (isShown())
        launchTask(handleFeedActionAsync(context), QStringLiteral("feed action"));
}

// Differs from handleFeedAction() only in passing a tab index. The fallback to 0 matters: the
// coroutine tests whether an index is present, not its value, to tell a research action from a
// plain one.
void HomeFeedActionDispatcher::handleResearchFeedAction(const FeedItemActionContext &context)
{
    if (isShown())
        launchTask(handleFeedActionAsync(context, m_tabs ? m_tabs->currentTabIndex() : 0),
                   QStringLiteral("research feed action"));
}

// Takes the context by value, because the caller's reference may be gone by the time the coroutine
// resumes.
QCoro::Task<void> HomeFeedActionDispatcher::handleFeedActionAsync(FeedItemActionContext context,
                                                                  std::optional<int> reportTabIndex)
{
    if (!isShown())
        co_return;
    // The target is matched without regard to case or outer spaces, so " Feed_Detail " counts. The
    // shortcut comes before the CardAction slot because the detail page takes a slot of its own in
    // pushFeedDetailPage(). Research actions and research_factor items go on to the handler
    // instead.
    if (context.action.target.trimmed().toLower() == kFeedDetailTarget && !reportTabIndex
        && context.item.objectType != kResearchFactor) {
        openFeedDetail(context.item);
        co_return;
    }
    // Lives in the coroutine frame until the handler has finished, confirmation included. A second
    // tap on the same card and button returns here, while another button of that card has its own
    // key.
    DispatchSlot slot(this, DispatchSlot::Scope::CardAction, context.item.feedItemId, context.action.key);
    if (!slot)
        co_return;

    // The callbacks can run after a wait, when the dispatcher may have been destroyed or the
    // screen hidden, so each one that uses it tests both again.
    const QPointer<HomeFeedActionDispatcher> self(this);
    FeedActionHandler::Dependencies dependencies;
    dependencies.reportRepository = m_dependencies.reportRepository;
    dependencies.saveDialog = m_dependencies.saveDialog;
    dependencies.feedRepository = m_dependencies.feedRepository;
    dependencies.confirm = FeedActionConfirmation::confirmFunction(m_confirmation);
    FeedActionHandler::Callbacks callbacks;
    callbacks.onFallback = [](const FeedItemActionContext &c) { AppToast::info(c.displayText()); };
    callbacks.onAskAi = [self](FeedItemActionContext c) -> QCoro::Task<void> {
        if (self && self->isShown())
            self->openFeedAskAi(c);
        co_return;
    };
    callbacks.onOpenReport = [self](QObject *view, FeedItemActionContext c) -> QCoro::Task<void> {
        if (!self || !self->isShown())
            co_return;
        QCoro::Task<void> opening = self->openFeedReport(view, std::move(c));
        co_await std::move(opening);
    };
    callbacks.onOpenKnowledge = [self](QObject *view, FeedItemActionContext c) -> QCoro::Task<void> {
        if (!self || !self->isShown())
            co_return;
        QCoro::Task<void> opening = self->openFeedKnowledge(view, std::move(c));
        co_await std::move(opening);
    };
    FeedActionHandler handler(std::move(dependencies), std::move(callbacks));
    QCoro::Task<void> handling = handler.handle(this, std::move(context));
    co_await std::move(handling);
}

// The first action that opens a report decides; an item without one opens its detail page instead.
void HomeFeedActionDispatcher::openResearchFeedItem(const FeedItem &item)
{
    for (const FeedItemAction &action : item.actionDescriptors) {
        if (action.opensReport()) {
            handleResearchFeedAction(FeedItemActionContext{item, action});
            return;
        }
    }
    openFeedDetail(item);
}

void HomeFeedActionDispatcher::openFeedDetail(const FeedItem &item)
{
    if (!isShown())
        return;
    const FeedDetailRequest request = FeedDetailRequest::fromItem(item);
    if (!isValidOpaqueRouteId(request.feedItemId.trimmed())) {
        AppToast::warning(kMissingFeedId);
        return;
    }
    // Done only once the id has proved valid, so a refused card leaves a pending switch in place.
    // Clearing it forgets the switch but does not stop it.
    clearPendingPushFeedDetailStockSwitch();
    launchTask(pushFeedDetailPage(request, item), QStringLiteral("open feed detail"));
}

void HomeFeedActionDispatcher::openFeedDetailFromPush(const FeedDetailRequest &request)
{
    if (!isShown())
        return;
    if (!isValidOpaqueRouteId(request.feedItemId.trimmed())) {
        AppToast::warning(kMissingFeedId);
        return;
    }
    // Comes before the page is launched, so that the pending switch is already recorded when one
    // of the page's buttons asks for it.
    preparePushFeedDetailStockSwitch(request);
    launchTask(pushFeedDetailPage(request, std::nullopt), QStringLiteral("open pushed feed detail"));
}

// Serves both ways in: with an item the page belongs to a card, without one to a push. The slot is
// keyed by the trimmed feed id, so the same item is not pushed again while this task runs.
QCoro::Task<void> HomeFeedActionDispatcher::pushFeedDetailPage(FeedDetailRequest request,
                                                               std::optional<FeedItem> item)
{
    DispatchSlot slot(this, DispatchSlot::Scope::DetailPage, request.feedItemId.trimmed());
    if (!slot || !m_dependencies.navigation)
        co_return;
    FeedDetailViewModel::Setup setup;
    setup.repository = m_dependencies.feedRepository ? m_dependencies.feedRepository() : nullptr;
    setup.request = request;
    // Opened from a card the buttons act for the card; from a push, for its request.
    std::optional<FeedDetailRequest> pushRequest;
    if (!item)
        pushRequest = request;
    // The page gets the same registry and card id that handleFeedDetailActionAsync() uses for its
    // slot, so both go by the same marks.
    setup.actionsInFlight = m_inFlight;
    setup.actionCardId = item ? item->feedItemId : request.feedItemId;
    // Item and request are captured by value because the page outlasts this call's arguments.
    // Exactly one of the two is set, and the action handler later tells card from push by it.
    setup.onAction = [self = QPointer(this), item, pushRequest](const FeedItemAction &action,
                                                                const FeedDetail &detail) {
        if (self)
            self->handleFeedDetailAction(action, detail, item, pushRequest);
    };
    QCoro::Task<void> pushing = pushFeedDetail(*m_dependencies.navigation, std::move(setup));
    co_await std::move(pushing);
}

// Records which company the latest push wants and, if it is not the bound one, a future for the
// switch. With A bound, a push for B stores B and a future; a push for A stores A alone, so its
// buttons do not wait. A new push replaces the record of the one before.
void HomeFeedActionDispatcher::preparePushFeedDetailStockSwitch(const FeedDetailRequest &request)
{
    const QString code = request.stockCode.trimmed();
    m_pendingPushStockCode = code;
    m_pendingPushStockSwitch.reset();
    if (code.isEmpty() || code == boundStockCode())
        return;
    const QString name = json::firstNonEmptyText({request.stockName, code});
    // The promise finishes (or, dropped unfinished, cancels) whatever happens,
    // so a button waiting for the switch never waits forever.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_pendingPushStockSwitch = promise->future();
    // Runs on a later turn of the event loop, after the caller has launched the page. With this as
    // the context object the timer does not fire once the dispatcher is destroyed; the lambda is
    // then dropped along with its hold on the promise.
    QTimer::singleShot(0, this, [this, promise, code, name] {
        if (!isShown()) {
            promise->finish();
            return;
        }
        // The inner lambda takes its values as parameters, not captures. Parameters are copied
        // into the coroutine frame, whereas captures live in the closure, a temporary that is gone
        // before the coroutine finishes.
        launchTask(
            [](QPointer<HomeFeedActionDispatcher> self, std::shared_ptr<QPromise<void>> promise, QString code,
               QString name) -> QCoro::Task<void> {
                if (self) {
                    QCoro::Task<void> switching = self->switchStockContextForPushFeedDetail(code, name);
                    co_await std::move(switching);
                }
                // Reached after a failed switch too, since switchStockContextForPushFeedDetail()
                // catches and logs the exception, and also when the dispatcher has already gone.
                promise->finish();
            }(this, promise, code, name),
            QStringLiteral("switch stock for push feed detail"));
    });
}

QCoro::Task<void> HomeFeedActionDispatcher::switchStockContextForPushFeedDetail(QString code, QString name)
{
    code = code.trimmed();
    // Compared again because the bound company may have changed between the push and the timer.
    if (code.isEmpty() || code == boundStockCode() || !m_stockContext)
        co_return;
    StockSearchItem item;
    item.stockCode = code;
    item.stockName = name.trimmed().isEmpty() ? code : name;
    try {
        QCoro::Task<StockContext::SwitchResult> switching = m_stockContext->switchStock(item);
        co_await std::move(switching);
    } catch (const std::exception &error) {
        // The detail's buttons then act on whichever company is bound.
        qWarning().noquote() << "[HomePage] switch stock for push feed detail failed: " << error.what();
    }
}

// Returns at once for a detail opened from a card, which has no request, and for a push whose
// company is no longer the pending one. After pushes for B and then C, a button on B's page does
// not wait for C's switch.
QCoro::Task<void> HomeFeedActionDispatcher::ensurePushFeedDetailStockReady(std::optional<FeedDetailRequest> request)
{
    if (!request)
        co_return;
    const QString code = request->stockCode.trimmed();
    if (code.isEmpty() || code != m_pendingPushStockCode || !m_pendingPushStockSwitch)
        co_return;
    // Copied because clearPendingPushFeedDetailStockSwitch() can reset the member during the wait.
    QFuture<void> switching = *m_pendingPushStockSwitch;
    co_await switching;
}

void HomeFeedActionDispatcher::clearPendingPushFeedDetailStockSwitch()
{
    m_pendingPushStockSwitch.reset();
    m_pendingPushStockCode.clear();
}

void HomeFeedActionDispatcher::handleFeedDetailAction(const FeedItemAction &action, const FeedDetail &detail,
                                                      const std::optional<FeedItem> &item,
                                                      const std::optional<FeedDetailRequest> &pushRequest)
{
    if (isShown())
        launchTask(handleFeedDetailActionAsync(action, detail, item, pushRequest),
                   QStringLiteral("feed detail action"));
}

// Sorts a button into AI, report or command; one that is none of these only shows its label.
// Commands are submitted straight away, while AI and report actions first wait for a pushed
// company switch.
QCoro::Task<void> HomeFeedActionDispatcher::handleFeedDetailActionAsync(FeedItemAction action, FeedDetail detail,
                                                                        std::optional<FeedItem> item,
                                                                        std::optional<FeedDetailRequest> pushRequest)
{
    if (!action.enabled || !isShown())
        co_return;
    const bool opensAi = action.opensAiConversation();
    // A command with an endpoint is carried out like a card's (the page has
    // asked for its confirmation already); a toast of its label alone would
    // tell the user it was done when nothing was sent.
    const bool submits = !opensAi && !action.opensReport() && !action.downloadsReport()
        && !action.endpoint.trimmed().isEmpty();
    if (!opensAi && !action.opensReport() && !submits) {
        AppToast::info(action.label);
        co_return;
    }
    // The same id that pushFeedDetailPage() gave the page as actionCardId: the card's if there is
    // one, else the push request's.
    const QString cardId = item ? item->feedItemId : pushRequest ? pushRequest->feedItemId : QString();
    DispatchSlot slot(this, DispatchSlot::Scope::DetailAction, cardId, action.key);
    if (!slot)
        co_return;
    if (submits) {
        FeedActionHandler::Dependencies dependencies;
        dependencies.feedRepository = m_dependencies.feedRepository;
        // The handler is a local of the coroutine, so it stays alive until submit() has finished.
        FeedActionHandler handler(std::move(dependencies), {});
        QCoro::Task<void> submitting = handler.submit(this, std::move(action));
        co_await std::move(submitting);
        co_return;
    }
    // Taken before the wait, as the dispatcher may be destroyed during it. It is tested ahead of
    // isShown(), which would read a member of the dead object.
    const auto alive = LatestRequest::ownerGuard(this);
    QCoro::Task<void> waiting = ensurePushFeedDetailStockReady(pushRequest);
    co_await std::move(waiting);
    if (!alive || !isShown())
        co_return;
    if (opensAi) {
        if (m_aiStaging)
            m_aiStaging->openFeedDetailAskAi(action, detail, item);
        emit feedDetailAskAiRequested(action, detail, item);
        co_return;
    }
    QCoro::Task<void> opening = openFeedDetailReport(this, std::move(action), std::move(item));
    co_await std::move(opening);
}

QString HomeFeedActionDispatcher::feedDetailActionTitle(const FeedItemAction &action)
{
    const Json &ext = action.ext;
    // The first text that is not empty wins, with the ext fields ahead of the button's label. An
    // ext holding only "name" gives that name even though the action has a label.
    const QString title = json::firstNonEmptyText({json::asString(ext, "card_type"), json::asString(ext, "cardType"),
                                                   json::asString(ext, "title"), json::asString(ext, "name"), action.label});
    return title.isEmpty() ? kFeedDetailTitle : title;
}

QCoro::Task<void> HomeFeedActionDispatcher::openFeedDetailReport(QObject *view, FeedItemAction action,
                                                                 std::optional<FeedItem> item)
{
    Q_UNUSED(view)
    const std::optional<FeedReportActionRequest> request = FeedReportActionRequest::from(action);
    if (!request) {
        AppToast::warning(kMissingReportId);
        co_return;
    }
    const QString title = feedDetailActionTitle(action);
    std::function<void(const QString &)> onAskAiWithTitle;
    // Asking the AI about a report needs the card's item. A detail opened from a push has none, so
    // the callback stays empty.
    if (item)
        onAskAiWithTitle = reportAskAi(FeedItemActionContext{*item, action});
    QCoro::Task<void> opening = openReport(m_dependencies.navigation, request->agentId, title, request->reportId,
                                           request->stockCode, action.ext, std::move(onAskAiWithTitle));
    co_await std::move(opening);
}

// The callback is kept by the report page, which can outlast both this call and the dispatcher; it
// therefore owns a copy of the context and only a guarded pointer.
std::function<void(const QString &)> HomeFeedActionDispatcher::reportAskAi(const FeedItemActionContext &context)
{
    return [self = QPointer(this), context](const QString &title) {
        if (self && self->isShown())
            self->openFeedReportAskAi(context, title);
    };
}

// A report carried inside the action is shown directly and needs no report id. Otherwise the id is
// read from the action, and a missing one ends in a warning.
QCoro::Task<void> HomeFeedActionDispatcher::openFeedReport(QObject *view, FeedItemActionContext context)
{
    Q_UNUSED(view)
    if (std::optional<ReportDetail> inlineReport = inlineReportDetailFromActionContext(context)) {
        if (!m_dependencies.navigation)
            co_return;
        ViewReportViewModel::Setup setup;
        setup.detail = std::move(*inlineReport);
        setup.title = context.item.title;
        setup.repository = m_dependencies.reportRepository;
        setup.saveDialog = m_dependencies.saveDialog;
        setup.navigator = m_dependencies.navigation;
        setup.onAskAiWithTitle = reportAskAi(context);
        QCoro::Task<void> pushing = pushViewReport(*m_dependencies.navigation, std::move(setup));
        co_await std::move(pushing);
        co_return;
    }
    const std::optional<FeedReportActionRequest> request = context.reportRequest();
    if (!request) {
        AppToast::warning(kMissingReportId);
        co_return;
    }
    QCoro::Task<void> opening =
        openReport(m_dependencies.navigation, request->agentId, context.item.title, request->reportId,
                   request->stockCode, context.action.ext, reportAskAi(context));
    co_await std::move(opening);
}

void HomeFeedActionDispatcher::openFeedReportAskAi(const FeedItemActionContext &context, const QString &title)
{
    // The report and the pages under it are closed first, so the AI is not opened behind them.
    if (m_dependencies.navigation)
        m_dependencies.navigation->popToFirst();
    openFeedAskAi(context, kReportSourceType, title);
}

void HomeFeedActionDispatcher::openFeedAskAi(const FeedItemActionContext &context, std::optional<int> sourceType,
                                             const QString &titleOverride)
{
    if (!isShown())
        return;
    // The staging checks the limit and shows the AI; refused, nothing changes.
    if (m_aiStaging)
        m_aiStaging->openFeedAskAi(context, sourceType, titleOverride);
    emit feedAskAiRequested(context, sourceType, titleOverride);
}

// Matches the exact text of the type; one outside the table, such as "5", gets the general label.
QString HomeFeedActionDispatcher::knowledgeSourceTypeLabel(const QString &fileType)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("1"), QStringLiteral("媒体报道")}, {QStringLiteral("2"), QStringLiteral("公告")},
        {QStringLiteral("3"), QStringLiteral("研报")},     {QStringLiteral("4"), QStringLiteral("机构调研")},
        {QStringLiteral("6"), QStringLiteral("互动易")},
    };
    return labels.value(fileType, QStringLiteral("资料"));
}

// Builds a knowledge source from the card's own data, so the page has a title and content to start
// with, and adds a loader where the detail has to be fetched.
QCoro::Task<void> HomeFeedActionDispatcher::openFeedKnowledge(QObject *view, FeedItemActionContext context)
{
    Q_UNUSED(view)
    const std::optional<FeedKnowledgeDetailRequest> request = context.knowledgeRequest();
    if (!request) {
        AppToast::warning(kMissingKnowledgeId);
        co_return;
    }
    if (!m_dependencies.navigation)
        co_return;
    // A request without a code falls back to the bound company. The result serves both the
    // source's last fallback and the loader.
    const QString stockCode = request->stockCode.isEmpty() ? boundStockCode() : request->stockCode;
    const FeedItem &item = context.item;
    const Json &data = item.data;
    const auto text = [&data](const char *key) { return jsonText(data.value(key, Json())); };
    using json::firstNonEmptyText;

    KnowledgeSourceType type;
    type.label = knowledgeSourceTypeLabel(request->fileType);
    type.value = Json(request->fileType.toStdString());

    KnowledgeSource source;
    source.id = request->id;
    source.title = item.title;
    source.showTime = firstNonEmptyText({text("published_at"), text("updated_at"), item.sortTime});
    source.description = firstNonEmptyText({text("summary"), text("description"), item.summary});
    source.questionTime = firstNonEmptyText({text("question_time"), text("published_at")});
    source.questionUser = firstNonEmptyText({text("question_user"), text("ask_user")});
    // Falls back to the card's title, so it is empty only if that is empty as well.
    source.question = firstNonEmptyText({text("question"), text("title"), item.title});
    source.answer = text("answer");
    source.stockName = firstNonEmptyText({text("stock_name"), item.source.stockName, item.company.stockName});
    source.stockCode = firstNonEmptyText({text("stock_code"), item.source.stockCode, stockCode});
    source.url = firstNonEmptyText({text("source_url"), text("file_url"), text("url"), item.deeplink});
    source.rawTime = data.value("published_at", Json());
    source.sourceName = firstNonEmptyText({text("source_name"), text("source_title")});
    source.fileType = request->fileType;

    const bool hdy = type.isHdy();
    KnowledgeSourceDetail initial;
    // For a type where isHdy() holds, the asker becomes the title and the question the content,
    // each only if present; the answer is filled for these types alone. Other types show the
    // card's title and the description.
    initial.title = hdy && !source.questionUser.isEmpty() ? source.questionUser : item.title;
    initial.url = source.url;
    initial.content = hdy && !source.question.isEmpty() ? source.question : source.description;
    initial.answer = hdy ? source.answer : QString();

    DatabaseSourceDetailRoutePayload payload;
    payload.source = source;
    payload.type = type;
    payload.initialDetail = initial;
    KnowledgeSourceRepository *repository = m_dependencies.knowledgeRepository;
    // Left unset for a direct source, which is shown from the initial detail. The loader copies
    // its values but holds the repository as a plain pointer, so the repository has to outlive it.
    if (!request->usesDirectSource && repository) {
        payload.detailLoader = [repository, agentId = request->agentId, source, stockCode, type] {
            return repository->fetchSourceDetail(agentId, source, stockCode, type);
        };
    }
    QPointer<HomeAiStaging> staging(m_dependencies.aiStaging);
    payload.onOpenHdyReplySuggestion = [staging](const HdyReplySuggestion &suggestion) {
        if (staging)
            launchTask(staging->openHdyReplySuggestion(suggestion), QStringLiteral("open reply suggestion"));
    };
    // Set only when the dependency exists, so the page can tell from an empty callback that
    // referencing is not offered.
    if (m_dependencies.referenceKnowledgeSource) {
        payload.onReferenceInAi = [reference = m_dependencies.referenceKnowledgeSource, source, type] {
            reference(source, type);
        };
    }
    QCoro::Task<void> pushing = openKnowledgeSourceDetail(m_dependencies.navigation, std::move(payload));
    co_await std::move(pushing);
}

void HomeFeedActionDispatcher::openReportAddress(QObject *context, const QString &title, const QString &url)
{
    const QString address = url.trimmed();
    if (!m_running || address.isEmpty())
        return;
    // Anything but a web address goes to the page, which shows it unsupported and loads nothing.
    if (isWebAddress(address) && isMicrosoftOfficeDocumentUrl(address)) {
        launchTask(downloadReportAddress(context, title, address), QStringLiteral("tracked report download"));
        return;
    }
    if (AppNavigation *navigation = m_dependencies.navigation)
        launchTask(navigation->pushPage(documentWebViewPage(title, address)), QStringLiteral("tracked report page"));
}

QCoro::Task<void> HomeFeedActionDispatcher::downloadReportAddress(QObject *context, QString title, QString url)
{
    // Guards the caller's context, not the dispatcher. After the wait only locals are used, so no
    // member is read once the dispatcher might be gone, and neither toast appears when the context
    // has been destroyed.
    const auto alive = LatestRequest::ownerGuard(context);
    SaveFileDialog *dialog = m_dependencies.saveDialog;
    if (!dialog)
        co_return;
    try {
        FileDownload::Request request{url, diagnostic_card::reportFileName(title, url), QStringLiteral("选择下载位置")};
        QCoro::Task<std::optional<QString>> saving = FileDownload::downloadUrlToFile(std::move(request), *dialog);
        const std::optional<QString> path = co_await std::move(saving);
        if (!alive)
            co_return;
        FileDownload::toastSaved(path);
    } catch (const std::exception &error) {
        if (alive)
            AppToast::error(userSafeErrorMessage(error, QStringLiteral("报告下载失败")));
    }
}

} // namespace tvr
