/*
 * Registers the stock pages: search, detail and comparable companies. A stock code from the path
 * is checked before a page sees it, and a bad one gives an error page instead.
 */
#include "navigation/app_route_locations.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

void registerMarketRoutes(AppRouteTable &table)
{
    table.add(QStringLiteral("/stocks/search"), [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("market/StockSearchPage.qml"), r.location);
    });
    table.add(QStringLiteral("/stocks/current/:code"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("股票代码无效"));
        return appPage(QStringLiteral("market/StockDetailPage.qml"), r.location,
                       {{QStringLiteral("stockCode"), r.variable(0)}});
    });
    table.add(QStringLiteral("/stocks/:code/comparables"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("股票代码无效"));
        // Only the code is checked; the name comes from the query and is passed on as it is.
        return appPage(QStringLiteral("market/ComparableCompanyPage.qml"), r.location,
                       {{QStringLiteral("stockCode"), r.variable(0)},
                        {QStringLiteral("name"), r.queryValue("name")}});
    });
}

} // namespace tvr
