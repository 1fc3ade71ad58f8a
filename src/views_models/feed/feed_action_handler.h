#pragma once

#include "data/repositories/feed_repository.h"
#include "data/repositories/report_repository.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/report_detail.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class SaveFileDialog;

// Carries out one card action for the home screen: confirming, downloading a
// report, calling the action's endpoint, opening a report or a knowledge
// source, asking the AI, or the fallback. One handler serves one action.
class FeedActionHandler
{
public:
    // Asks the user to confirm the action named `label`; false when declined
    // or dismissed.
    using Confirm = std::function<QCoro::Task<bool>(QString label)>;
    using Fallback = std::function<void(const FeedItemActionContext &)>;
    using AskAi = std::function<QCoro::Task<void>(FeedItemActionContext)>;
    // `view` is the view the action started from.
    using ViewAction = std::function<QCoro::Task<void>(QObject *view, FeedItemActionContext)>;
    using FeedRepositoryFactory = std::function<std::shared_ptr<FeedRepository>()>;

    struct Callbacks
    {
        Fallback onFallback;
        AskAi onAskAi;
        ViewAction onOpenReport;
        ViewAction onOpenKnowledge;
    };

    struct Dependencies
    {
        std::shared_ptr<ReportRepository> reportRepository;
        // Without one, an action that needs confirming is not confirmed.
        Confirm confirm;
        SaveFileDialog *saveDialog = nullptr;
        // A fresh repository for each endpoint call; without one, every
        // endpoint call fails with the action's error toast.
        FeedRepositoryFactory feedRepository;
    };

    FeedActionHandler(Dependencies dependencies, Callbacks callbacks);

    // Completes when the action's path has finished (including a download or
    // an opened page). Toasts are shown only while `view` lives; the handler's
    // own failures end in a toast or in nothing, a failure inside a callback
    // passes through.
    QCoro::Task<void> handle(QObject *view, FeedItemActionContext context);

    // Only the endpoint call of an enabled command whose confirmation (if it
    // needs one) was already given: the same refusals, "<label>已提交" or the
    // error toast as handle(). Nothing for an action without an endpoint.
    QCoro::Task<void> submit(QObject *view, FeedItemAction action);

private:
    Dependencies m_dependencies;
    Callbacks m_callbacks;
};

// The report an action carries inline as HTML ("verify_html", else "html" of
// its ext), or nothing.
std::optional<ReportDetail> inlineReportDetailFromActionContext(const FeedItemActionContext &context);

} // namespace tvr
