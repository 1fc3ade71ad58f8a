#include "navigation/app_route_locations.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

void registerChatRoutes(AppRouteTable &table)
{
    // The page reads the application's one chat state; it takes no arguments.
    table.add(AppRouteLocations::conversationHistory, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("chat/ConversationHistoryPage.qml"), r.location);
    });
}

} // namespace tvr
