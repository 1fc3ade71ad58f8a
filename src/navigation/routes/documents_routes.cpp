/*
 * Opens a pushed document only when the request carries the matching content as its extra value.
 * The id from the path passes two gates, its form and then its equality with the payload's id;
 * failing either gives an error page.
 */
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

void registerDocumentsRoutes(AppRouteTable &table)
{
    // A document is shown from the content its opener hands over; the id alone cannot restore it.
    table.add(QStringLiteral("/documents/:id"), [](const AppRouteRequest &r) {
        const QString id = r.variable(0);
        if (!isValidOpaqueRouteId(id))
            return routeErrorPage(r.location, QStringLiteral("文档 ID 无效"));
        // The type is tested before the value is read; a payload for another id is refused too.
        if (!r.hasExtra<PushDocumentRoutePayload>() || r.extra.value<PushDocumentRoutePayload>().content.id != id)
            return routeErrorPage(r.location, QStringLiteral("文档缺少恢复数据，请从原入口重新打开"));
        const PushTargetContent content = r.extra.value<PushDocumentRoutePayload>().content;
        return appPage(QStringLiteral("push/PushDocumentPage.qml"), r.location,
                       {{QStringLiteral("documentTitle"), content.title},
                        {QStringLiteral("html"), content.html},
                        {QStringLiteral("url"), content.url}});
    });
}

} // namespace tvr
