#include "views_models/database/knowledge_source_detail_opening.h"

#include "domain/models/source_search_detail_target.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_table.h"

namespace tvr {

QVariantMap sourceSearchDetailPageProperties(const KnowledgeSource &result, bool web)
{
    const SourceSearchDetailTarget target = SourceSearchDetailTarget::resolve(web, result);
    const QString description = result.description.trimmed();
    return {
        {QStringLiteral("title"), result.title},
        {QStringLiteral("kind"), SourceSearchDetailTarget::kindName(target.kind)},
        {QStringLiteral("url"), target.url},
        {QStringLiteral("contentText"), description.isEmpty() ? result.question.trimmed() : description},
        {QStringLiteral("answer"), result.answer},
    };
}

QCoro::Task<void> openSourceSearchDetail(AppNavigation *navigation, KnowledgeSource result, bool web)
{
    if (!navigation)
        co_return;
    AppPage page;
    page.component = QUrl(kAppPagesRoot + QStringLiteral("home/SourceSearchDetailPage.qml"));
    page.properties = sourceSearchDetailPageProperties(result, web);
    QCoro::Task<QVariant> pushing = navigation->pushPage(std::move(page));
    co_await std::move(pushing);
}

QCoro::Task<void> openKnowledgeSourceDetail(AppNavigation *navigation, KnowledgeSourceDetailRequest request)
{
    QCoro::Task<void> opening = openSourceSearchDetail(navigation, std::move(request.source), false);
    co_await std::move(opening);
}

} // namespace tvr
