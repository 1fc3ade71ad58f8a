/*
 * Registers the pages for interactions, sentiment and reports. Three rows take an id, the other
 * three a stock code under "/stocks/:code/"; each handler checks that path value first and answers
 * a bad one with an error page at the requested location. The pages receive identifiers and a few
 * query values, not content.
 */
#include "navigation/app_route_locations.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

namespace {
// Shared by the three stock rows; the handlers read it when a request arrives.
const QString kInvalidStockCode = QStringLiteral("股票代码无效");
} // namespace

// The pages a push notification opens. Each loads its own data through the
// services' one landing repository.
void registerPushRoutes(AppRouteTable &table)
{
    // Interaction ids have a check of their own, unlike the sentiment and report ids below, which
    // share the numeric one.
    table.add(QStringLiteral("/interactions/:id"), [](const AppRouteRequest &r) {
        if (!isValidInteractionId(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("互动易详情 ID 无效"));
        return appPage(QStringLiteral("push/PushHdyDetailPage.qml"), r.location,
                       {{QStringLiteral("interactionId"), r.variable(0)}});
    });
    table.add(QStringLiteral("/stocks/:code/interactions"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, kInvalidStockCode);
        // The stock name is taken from the query unchecked, so only the code decides whether the
        // page opens.
        return appPage(QStringLiteral("push/PushHdyListPage.qml"), r.location,
                       {{QStringLiteral("stockCode"), r.variable(0)},
                        {QStringLiteral("stockName"), r.queryValue("name")}});
    });
    table.add(QStringLiteral("/sentiment/:id"), [](const AppRouteRequest &r) {
        if (!isValidNumericRouteId(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("舆情详情 ID 无效"));
        // The tab is handed over as the query gives it; no value is refused here.
        return appPage(QStringLiteral("push/PushSentimentDetailPage.qml"), r.location,
                       {{QStringLiteral("sentimentId"), r.variable(0)}, {QStringLiteral("tab"), r.queryValue("tab")}});
    });
    table.add(QStringLiteral("/stocks/:code/sentiment"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, kInvalidStockCode);
        return appPage(QStringLiteral("push/PushSentimentMonitorPage.qml"), r.location,
                       {{QStringLiteral("stockCode"), r.variable(0)}, {QStringLiteral("tab"), r.queryValue("tab")}});
    });
    table.add(QStringLiteral("/reports/:id"), [](const AppRouteRequest &r) {
        if (!isValidNumericRouteId(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("报告 ID 无效"));
        return appPage(QStringLiteral("push/PushReportDetailPage.qml"), r.location,
                       {{QStringLiteral("reportId"), r.variable(0)}});
    });
    // Unlike the other two stock rows, this one passes nothing from the query.
    table.add(QStringLiteral("/stocks/:code/reports"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, kInvalidStockCode);
        return appPage(QStringLiteral("push/PushReportListPage.qml"), r.location,
                       {{QStringLiteral("stockCode"), r.variable(0)}});
    });
}

} // namespace tvr
