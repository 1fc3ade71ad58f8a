/*
 * Collects the features' route registration functions in one list and adds the "/not-found" row,
 * whose handler returns an error page for the requested location.
 */
#include "navigation/routes/app_routes.h"

namespace tvr {

const QList<AppRouteRegistration> &appRouteRegistrations()
{
    // Built once, on the first call; callers share it by reference.
    static const QList<AppRouteRegistration> registrations{
        registerAppShellRoutes, registerLoginRoutes,     registerHomeRoutes,      registerMarketRoutes,
        registerProfileRoutes,  registerPushRoutes,      registerDocumentsRoutes, registerWorkbenchRoutes,
        registerChatRoutes,
    };
    return registrations;
}

void registerAppShellRoutes(AppRouteTable &table)
{
    table.add(QStringLiteral("/not-found"), [](const AppRouteRequest &r) {
        return routeErrorPage(r.location, QStringLiteral("页面不存在"));
    });
}

} // namespace tvr
