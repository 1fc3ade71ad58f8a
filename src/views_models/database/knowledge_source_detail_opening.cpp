/*
 * Opens detail pages for knowledge sources in two ways: a search result is pushed as a page
 * component with plain properties, and a category's source goes through a route location with a
 * typed payload. Both pushes are coroutines that do nothing without a navigation object. The
 * launch function wraps the route push with a busy flag, and the payload builder pairs a first
 * detail, ready at once, with a loader for the full one.
 */
#include "views_models/database/knowledge_source_detail_opening.h"

#include "common/app_exception.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "domain/models/source_search_detail_target.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_table.h"
#include "views_models/database/database_source_detail_view_model.h"
#include "views_models/database/database_view_model.h"

#include <QPointer>

#include <QUrl>

namespace tvr {

QVariantMap sourceSearchDetailPageProperties(const KnowledgeSource &result, bool web)
{
    const SourceSearchDetailTarget target = SourceSearchDetailTarget::resolve(web, result);
    const QString description = result.description.trimmed();
    // The content falls back to the question when the description is blank after trimming. The
    // kind is stored as an int, with its name beside it.
    return {
        {QStringLiteral("title"), result.title},
        {QStringLiteral("resultId"), result.id},
        {QStringLiteral("kind"), int(target.kind)},
        {QStringLiteral("kindName"), SourceSearchDetailTarget::kindName(target.kind)},
        {QStringLiteral("url"), target.url},
        {QStringLiteral("contentText"), description.isEmpty() ? result.question.trimmed() : description},
        {QStringLiteral("answer"), result.answer},
    };
}

QCoro::Task<void> openSourceSearchDetail(AppNavigation *navigation, KnowledgeSource result, bool web,
                                         QObject *referenceTarget)
{
    if (!navigation)
        co_return;
    AppPage page;
    page.component = QUrl(kAppPagesRoot + QStringLiteral("database/SourceSearchDetailPage.qml"));
    page.properties = sourceSearchDetailPageProperties(result, web);
    if (referenceTarget)
        page.properties.insert(QStringLiteral("referenceTarget"), QVariant::fromValue(referenceTarget));
    QCoro::Task<QVariant> pushing = navigation->pushPage(std::move(page));
    co_await std::move(pushing);
}

QString knowledgeSourceDetailLocation(const QString &sourceId)
{
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
    return QStringLiteral("/knowledge/sources/") + QString::fromUtf8(QUrl::toPercentEncoding(sourceId));
}

QCoro::Task<void> openKnowledgeSourceDetail(AppNavigation *navigation, DatabaseSourceDetailRoutePayload payload)
{
    if (!navigation)
        co_return;
    // The location must be built before the payload is moved into the push, because it reads the
    // source id from it.
    const QString location = knowledgeSourceDetailLocation(payload.source.id);
    QCoro::Task<QVariant> pushing = navigation->push(location, QVariant::fromValue(std::move(payload)));
    co_await std::move(pushing);
}

namespace {

QCoro::Task<void> openKnowledgeSourceDetailWhileFlagged(LatestRequest::Ticket owner,
                                                        std::function<void(bool)> setOpening,
                                                        AppNavigation *navigation,
                                                        DatabaseSourceDetailRoutePayload payload)
{
    try {
        QCoro::Task<void> pushing = openKnowledgeSourceDetail(navigation, std::move(payload));
        co_await std::move(pushing);
    } catch (...) {
        // The ticket turns false once the owner is gone. The callback may reach into the owner, so
        // it must not run after that.
        if (owner)
            setOpening(false);
        // The flag is cleared first, then the error goes on to the launched task, which was given
        // the context text.
        throw;
    }
    if (owner)
        setOpening(false);
}

} // namespace

void launchKnowledgeSourceDetail(QObject *owner, std::function<void(bool)> setOpening, AppNavigation *navigation,
                                 DatabaseSourceDetailRoutePayload payload, const QString &context)
{
    // Raised before the task starts, so a second tap already finds the list waiting.
    setOpening(true);
    launchTask(openKnowledgeSourceDetailWhileFlagged(LatestRequest::ownerGuard(owner), std::move(setOpening),
                                                     navigation, std::move(payload)),
               context);
}

DatabaseSourceDetailRoutePayload databaseSourceDetailPayload(DatabaseViewModel *viewModel, const KnowledgeSource &source,
                                                             const KnowledgeSourceType &type)
{
    DatabaseSourceDetailRoutePayload payload;
    payload.source = source;
    payload.type = type;
    payload.initialDetail = initialDatabaseSourceDetail(source, type);
    // The loader can outlive the view model, so it holds a QPointer and its own copies of the
    // source and type. When the view model is gone it throws the load error, which gives the page
    // a failure to handle instead of a null call.
    payload.detailLoader = [viewModel = QPointer<DatabaseViewModel>(viewModel), source,
                            type]() -> QCoro::Task<KnowledgeSourceDetail> {
        if (!viewModel)
            throw AppException(DatabaseSourceDetailViewModel::kLoadFailed);
        return viewModel->loadDetail(source, type);
    };
    return payload;
}

} // namespace tvr
