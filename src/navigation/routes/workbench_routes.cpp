#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

void registerWorkbenchRoutes(AppRouteTable &table)
{
    table.add(QStringLiteral("/workbench/materials/:presetId"), [](const AppRouteRequest &r) {
        const QString refusal = QStringLiteral("生成类型素材参数无效，请从交付物重新打开");
        const QString id = r.variable(0);
        if (!isValidNumericRouteId(id) || !r.hasExtra<WorkbenchMaterialSelectionRoutePayload>())
            return routeErrorPage(r.location, refusal);
        const auto payload = r.extra.value<WorkbenchMaterialSelectionRoutePayload>();
        // The path carries the agent id (the chat puts it there), not the preset's own id.
        if (QString::number(payload.preset.agentId) != id || !payload.preset.needFile)
            return routeErrorPage(r.location, refusal);
        // The page builds its view model from the payload (generation type and mode).
        return appPage(QStringLiteral("workbench/WorkbenchMaterialSelectionPage.qml"), r.location,
                       {{QStringLiteral("routePayload"), r.extra}});
    });
    table.add(QStringLiteral("/report-previews/:reportId/:agentId/:stockCode"), [](const AppRouteRequest &r) {
        const QString reportId = r.variable(0);
        const QString agentId = r.variable(1);
        const QString stockCode = r.variable(2);
        if (!isValidOpaqueRouteId(reportId))
            return routeErrorPage(r.location, QStringLiteral("报告预览 ID 无效"));
        if (!isValidNumericRouteId(agentId))
            return routeErrorPage(r.location, QStringLiteral("报告智能体 ID 无效"));
        if (!isValidStockCode(stockCode))
            return routeErrorPage(r.location, QStringLiteral("报告股票代码无效"));
        QString title = QStringLiteral("查阅");
        QVariant payload;
        if (r.hasExtra<ReportPreviewRoutePayload>()) {
            payload = r.extra;
            if (const auto given = r.extra.value<ReportPreviewRoutePayload>().title)
                title = *given;
        }
        // The extra parameters and the ask-AI hook travel in the payload as
        // they are; the page's view model reads them.
        return appPage(QStringLiteral("documents/ReportPreviewPage.qml"), r.location,
                       {{QStringLiteral("reportId"), reportId},
                        {QStringLiteral("agentId"), agentId},
                        {QStringLiteral("stockCode"), stockCode},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("routePayload"), payload}});
    });
}

} // namespace tvr
