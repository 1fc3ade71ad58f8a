#pragma once

#include "navigation/app_route_table.h"

namespace tvr {

// Each feature adds its rows in its own file; a new route is a new row there.
void registerAppShellRoutes(AppRouteTable &table);
void registerLoginRoutes(AppRouteTable &table);
void registerHomeRoutes(AppRouteTable &table);
void registerMarketRoutes(AppRouteTable &table);
void registerProfileRoutes(AppRouteTable &table);
void registerPushRoutes(AppRouteTable &table);
void registerDocumentsRoutes(AppRouteTable &table);
void registerWorkbenchRoutes(AppRouteTable &table);
void registerChatRoutes(AppRouteTable &table);

// Every feature's registration: the list the page factory is built from.
const QList<AppRouteRegistration> &appRouteRegistrations();

} // namespace tvr
