/*
 * Loads one card's detail and turns it into the values, lists and signals that the detail page
 * binds to. load() fetches into locals and hands a result to setDetail(), which fills the metric
 * and action lists and then stores the detail, while runAction() takes a button press through an
 * optional question to the opener's callback. Both are coroutines that may resume after the page
 * has gone, so each checks a guard and m_disposed before it touches members again.
 * pushFeedDetail() starts the load, pushes the page and deletes the view model if no page took it.
 */
#include "views_models/feed/feed_detail_view_model.h"

#include "common/system_actions.h"
#include "common/task_launcher.h"
#include "data/repositories/feed_exception.h"
#include "data/repositories/feed_repository.h"
#include "navigation/app_route_table.h"
#include "views_models/feed/feed_action_confirmation.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_detail_action_list_model.h"
#include "views_models/feed/feed_detail_metric_list_model.h"
#include "views_models/feed/feed_detail_presentation.h"

#include <QJSEngine>
#include <QPointer>

namespace tvr {

FeedDetailViewModel::FeedDetailViewModel(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_webViewHeight(FeedDetailPresentation::kInitialWebViewHeight)
    , m_metrics(new FeedDetailMetricListModel(this))
    , m_actions(new FeedDetailActionListModel(this))
    , m_confirmation(new FeedActionConfirmation(this))
{
    // The action list holds no busy state of its own here: it asks back through this test, so
    // busyChanged() only has to tell it to ask again.
    m_actions->setBusyTest([this](const FeedItemAction &action) { return isActionBusy(action); });
    // The tracker may report other cards too, so only changes for actionCardId reach the list.
    // Without a tracker nothing is connected and isActionBusy() is false for every button.
    if (m_setup.actionsInFlight) {
        connect(m_setup.actionsInFlight, &FeedActionsInFlight::changed, this, [this](const QString &feedItemId) {
            if (!m_disposed && feedItemId == m_setup.actionCardId)
                m_actions->busyChanged();
        });
    }
}

bool FeedDetailViewModel::isActionBusy(const FeedItemAction &action) const
{
    return m_setup.actionsInFlight
           && m_setup.actionsInFlight->isRunning(FeedActionsInFlight::Scope::DetailAction, m_setup.actionCardId,
                                                 action.key);
}

FeedDetailViewModel::~FeedDetailViewModel()
{
    // Disposing here, while the members still exist, invalidates a running load and ends an open
    // question before QObject's destructor deletes the remaining children.
    dispose();
}

FeedDetailViewModel::BodyKind FeedDetailViewModel::bodyKind() const
{
    if (!m_detail)
        return NoBody;
    // HTML wins when both bodies are present. A detail with neither also counts as HtmlBody;
    // NoBody is only for a missing detail.
    return m_detail->hasMarkdown() && !m_detail->hasHtml() ? MarkdownBody : HtmlBody;
}

QString FeedDetailViewModel::appBarTitle() const
{
    return FeedDetailPresentation::appBarTitle(m_detail);
}

bool FeedDetailViewModel::hasOverview() const
{
    return FeedDetailPresentation::hasOverview(m_detail);
}

QString FeedDetailViewModel::pillText() const
{
    return m_detail ? FeedDetailPresentation::pillText(*m_detail) : QString();
}

QString FeedDetailViewModel::timeOrPeriod() const
{
    return FeedDetailPresentation::cardTimeOrPeriod(m_detail);
}

int FeedDetailViewModel::metricColumns() const
{
    // Counts the filtered list, not the detail's own metrics: with five metrics of which two are
    // hidden, the columns are worked out for three.
    return FeedDetailPresentation::metricColumns(m_metrics->count());
}

int FeedDetailViewModel::actionBarMaxWidth() const
{
    return m_detail ? FeedDetailPresentation::actionBarMaxWidth(m_detail->actions)
                    : FeedDetailPresentation::kWideBarWidth;
}

bool FeedDetailViewModel::actionBarScrolls() const
{
    return m_detail && FeedDetailPresentation::actionBarScrolls(int(m_detail->actions.size()));
}

int FeedDetailViewModel::scrollingButtonWidth() const
{
    return FeedDetailPresentation::kScrollingButtonWidth;
}

void FeedDetailViewModel::notify()
{
    if (!m_disposed)
        emit stateChanged();
}

void FeedDetailViewModel::setDetail(FeedDetail detail)
{
    // Must be worked out before the move below, while the old detail can still be compared with
    // the new one.
    const bool bodyChanged = !m_detail || m_detail->html != detail.html || m_detail->markdown != detail.markdown;
    QList<FeedItemMetric> visible;
    for (const FeedItemMetric &metric : detail.metrics) {
        if (FeedDetailPresentation::isMetricVisible(metric))
            visible.append(metric);
    }
    m_metrics->resetItems(std::move(visible));
    m_actions->resetItems(detail.actions);
    m_detail = std::move(detail);
    // A height measured for the old body would not fit a new one, so a box grown to 900 goes back
    // to 320. A reload that brings the same HTML and Markdown keeps its 900.
    if (bodyChanged && m_webViewHeight != FeedDetailPresentation::kInitialWebViewHeight) {
        m_webViewHeight = FeedDetailPresentation::kInitialWebViewHeight;
        emit webViewHeightChanged();
    }
}

QCoro::Task<void> FeedDetailViewModel::load()
{
    if (m_loading || m_disposed)
        co_return;
    const auto ticket = m_loads.start();
    m_loading = true;
    m_errorMessage.clear();
    m_requestId.clear();
    notify();
    // The outcome is gathered in locals, so no member is written until the check after the await
    // has passed.
    std::optional<FeedDetail> loaded;
    QString message;
    QString requestId;
    try {
        // This copy in the coroutine frame keeps the repository alive during the fetch, even if
        // the view model and its setup go first.
        const std::shared_ptr<FeedRepository> repository = m_setup.repository;
        if (!repository)
            throw FeedException(kLoadFailed);
        QCoro::Task<FeedDetail> fetching = repository->fetchFeedDetail(m_setup.request);
        loaded = co_await std::move(fetching);
    } catch (const FeedException &error) {
        message = error.message();
        requestId = error.requestId();
    } catch (...) {
        message = kLoadFailed;
    }
    // The ticket comes first: dispose() invalidates it, also from the destructor, and after that
    // m_disposed may no longer exist to be read.
    if (!ticket || m_disposed)
        co_return;
    if (loaded) {
        setDetail(std::move(*loaded));
    } else {
        // The message must not stay empty, because showsError() recognises a failure by its text.
        // A detail from an earlier load is kept and goes on being shown.
        m_errorMessage = message.isEmpty() ? kLoadFailed : message;
        m_requestId = requestId;
    }
    m_loading = false;
    notify();
}

QCoro::Task<void> FeedDetailViewModel::runAction(int index)
{
    if (m_disposed || !m_detail || index < 0 || index >= m_detail->actions.size())
        co_return;
    // Copied, since a reload during the question may replace the list this index refers to.
    const FeedItemAction action = m_detail->actions.at(index);
    if (!FeedDetailPresentation::isRunnable(action) || isActionBusy(action))
        co_return;
    const auto alive = LatestRequest::ownerGuard(this);
    if (action.confirm) {
        QCoro::Task<bool> asking = m_confirmation->confirm(action.label);
        const bool accepted = co_await std::move(asking);
        // The order matters: once the owner guard is false, reading m_disposed would touch a
        // destroyed object.
        if (!alive || m_disposed || !accepted)
            co_return;
    }
    // Taken after the question, so the handler gets the detail as it is now, and as a copy that
    // stays valid whatever the handler does to this view model.
    const FeedDetail detail = *m_detail;
    if (action.opensAiConversation()) {
        if (m_setup.onAction)
            m_setup.onAction(action, detail);
        // The handler may have destroyed the view model, so the guard is tested again before
        // emitting.
        if (alive && !m_disposed)
            emit closeRequested();
        co_return;
    }
    if (action.kind == QLatin1String("copy"))
        copyTextToClipboard(FeedDetailPresentation::copyText(action));
    if (m_setup.onAction)
        m_setup.onAction(action, detail);
}

void FeedDetailViewModel::reload()
{
    launchTask(load(), QStringLiteral("[FeedDetail] load"));
}

void FeedDetailViewModel::triggerAction(int index)
{
    launchTask(runAction(index), QStringLiteral("[FeedDetail] action"));
}

void FeedDetailViewModel::reportWebViewHeight(double contentHeight)
{
    // Markdown and an absent detail have no HTML box to size, so a late report from a previous
    // HTML body is dropped.
    if (m_disposed || bodyKind() != HtmlBody)
        return;
    const std::optional<double> next = FeedDetailPresentation::nextWebViewHeight(m_webViewHeight, contentHeight);
    if (!next)
        return;
    m_webViewHeight = *next;
    emit webViewHeightChanged();
}

void FeedDetailViewModel::dispose()
{
    if (m_disposed)
        return;
    // Set before the question is deleted: a runAction() that resumes with the answer no then
    // already finds the view model disposed.
    m_disposed = true;
    m_loads.invalidate();
    // An open question is answered no, so a waiting action ends.
    delete m_confirmation;
    m_confirmation = nullptr;
}

AppPage feedDetailPage(FeedDetailViewModel *viewModel)
{
    // The page owns it; the JavaScript engine never collects it.
    QJSEngine::setObjectOwnership(viewModel, QJSEngine::CppOwnership);
    return {QUrl(kAppPagesRoot + QStringLiteral("feed/FeedDetailPage.qml")),
            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}},
            viewModel};
}

QCoro::Task<void> pushFeedDetail(AppNavigation &navigator, FeedDetailViewModel::Setup setup)
{
    auto *viewModel = new FeedDetailViewModel(std::move(setup));
    // Follows the view model without owning it, and turns null when the page deletes it.
    const QPointer<FeedDetailViewModel> guard(viewModel);
    // Loading while the page comes in: it shows the spinner from its first frame.
    viewModel->reload();
    // Until a page adopts it the view model has no parent and nobody else would delete it. With a
    // parent, or already gone, it is left alone. Both the normal and the failing path end here.
    const auto release = [&guard] {
        if (guard && !guard->parent())
            delete guard.data();
    };
    try {
        QCoro::Task<QVariant> pushing = navigator.pushPage(feedDetailPage(viewModel), {QStringLiteral("FeedDetailPage"), {}});
        co_await std::move(pushing);
    } catch (...) {
        release();
        throw;
    }
    release();
}

} // namespace tvr
