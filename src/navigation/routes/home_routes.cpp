#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

namespace {
AppPage homePage(const QString &location, const QString &segment)
{
    const auto section = appSectionFromPathSegment(segment);
    return appPage(QStringLiteral("home/HomePage.qml"), location,
                   {{QStringLiteral("section"), segment},
                    {QStringLiteral("homeTab"), appSectionHomeTab(section.value_or(AppSection::feed))}});
}
} // namespace

void registerHomeRoutes(AppRouteTable &table)
{
    // The root is the feed when signed in, the login page otherwise.
    table.add(QStringLiteral("/"), [](const AppRouteRequest &r) {
        if (r.loggedIn)
            return homePage(r.location, QStringLiteral("feed"));
        return appPage(QStringLiteral("login/LoginPage.qml"), AppRouteLocations::login);
    });
    table.add(QStringLiteral("/app/:section"), [](const AppRouteRequest &r) {
        if (!appSectionFromPathSegment(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("主导航地址无效"));
        return homePage(r.location, r.variable(0));
    });
    // A knowledge source is shown from what its opener hands over; the id alone cannot restore it.
    table.add(QStringLiteral("/knowledge/sources/:id"), [](const AppRouteRequest &r) {
        if (!r.hasExtra<DatabaseSourceDetailRoutePayload>()
            || r.extra.value<DatabaseSourceDetailRoutePayload>().source.id != r.variable(0))
            return routeErrorPage(r.location, QStringLiteral("资料缺少恢复数据，请从原入口重新打开"));
        return appPage(QStringLiteral("database/DatabaseSourceDetailPage.qml"), r.location,
                       {{QStringLiteral("payload"), r.extra}});
    });
}

} // namespace tvr
