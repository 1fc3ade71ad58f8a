#include "navigation/app_route_locations.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

namespace {
const QString kInvalidStockCode = QStringLiteral("股票代码无效");
} // namespace

// The pages a push notification opens.
void registerPushRoutes(AppRouteTable &table)
{
    table.add(QStringLiteral("/interactions/:id"), [](const AppRouteRequest &r) {
        if (!isValidInteractionId(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("互动易详情 ID 无效"));
        return placeholderPage(r.location, QStringLiteral("PushHdyDetailPage"), QStringLiteral("互动易详情"),
                               {{QStringLiteral("interactionId"), r.variable(0)}});
    });
    table.add(QStringLiteral("/stocks/:code/interactions"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, kInvalidStockCode);
        return placeholderPage(r.location, QStringLiteral("PushHdyListPage"), QStringLiteral("互动易"),
                               {{QStringLiteral("stockCode"), r.variable(0)},
                                {QStringLiteral("stockName"), r.queryValue("name")}});
    });
    table.add(QStringLiteral("/sentiment/:id"), [](const AppRouteRequest &r) {
        if (!isValidNumericRouteId(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("舆情详情 ID 无效"));
        return placeholderPage(r.location, QStringLiteral("PushSentimentDetailPage"), QStringLiteral("舆情详情"),
                               {{QStringLiteral("sentimentId"), r.variable(0)},
                                {QStringLiteral("tab"), r.queryValue("tab")}});
    });
    table.add(QStringLiteral("/stocks/:code/sentiment"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, kInvalidStockCode);
        return placeholderPage(r.location, QStringLiteral("PushSentimentMonitorPage"), QStringLiteral("舆情监测"),
                               {{QStringLiteral("stockCode"), r.variable(0)},
                                {QStringLiteral("tab"), r.queryValue("tab")}});
    });
    table.add(QStringLiteral("/reports/:id"), [](const AppRouteRequest &r) {
        if (!isValidNumericRouteId(r.variable(0)))
            return routeErrorPage(r.location, QStringLiteral("报告 ID 无效"));
        return placeholderPage(r.location, QStringLiteral("PushReportDetailPage"), QStringLiteral("报告详情"),
                               {{QStringLiteral("reportId"), r.variable(0)}});
    });
    table.add(QStringLiteral("/stocks/:code/reports"), [](const AppRouteRequest &r) {
        if (!isValidStockCode(r.variable(0)))
            return routeErrorPage(r.location, kInvalidStockCode);
        return placeholderPage(r.location, QStringLiteral("PushReportListPage"), QStringLiteral("报告列表"),
                               {{QStringLiteral("stockCode"), r.variable(0)}});
    });
}

} // namespace tvr
