/*
 * Registers the login page, which receives its location and no properties of its own.
 */
#include "navigation/routes/app_routes.h"

namespace tvr {

void registerLoginRoutes(AppRouteTable &table)
{
    table.add(QStringLiteral("/login"), [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("login/LoginPage.qml"), r.location);
    });
}

} // namespace tvr
