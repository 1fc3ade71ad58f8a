#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/routes/app_routes.h"

#include <QJsonDocument>

namespace tvr {

void registerWorkbenchRoutes(AppRouteTable &table)
{
    table.add(QStringLiteral("/workbench/materials/:presetId"), [](const AppRouteRequest &r) {
        const QString refusal = QStringLiteral("生成类型素材参数无效，请从交付物重新打开");
        const QString id = r.variable(0);
        if (!isValidNumericRouteId(id) || !r.hasExtra<WorkbenchMaterialSelectionRoutePayload>())
            return routeErrorPage(r.location, refusal);
        const auto payload = r.extra.value<WorkbenchMaterialSelectionRoutePayload>();
        bool numeric = false;
        const qlonglong presetId = payload.preset.id.trimmed().toLongLong(&numeric);
        if (!numeric || QString::number(presetId) != id || !payload.preset.needFile)
            return routeErrorPage(r.location, refusal);
        return placeholderPage(r.location, QStringLiteral("WorkbenchMaterialSelectionPage"), QStringLiteral("选择素材"),
                               {{QStringLiteral("presetId"), id},
                                {QStringLiteral("returnSelection"), payload.returnSelection}});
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
        QVariantMap extraParams;
        QString title = QStringLiteral("查阅");
        if (r.hasExtra<ReportPreviewRoutePayload>()) {
            const auto payload = r.extra.value<ReportPreviewRoutePayload>();
            extraParams =
                QJsonDocument::fromJson(QByteArray::fromStdString(payload.extraParams.dump())).toVariant().toMap();
            if (payload.title)
                title = *payload.title;
        }
        return placeholderPage(r.location, QStringLiteral("ReportPreviewPage"), title,
                               {{QStringLiteral("reportId"), reportId},
                                {QStringLiteral("agentId"), agentId},
                                {QStringLiteral("stockCode"), stockCode},
                                {QStringLiteral("extraParams"), extraParams}});
    });
}

} // namespace tvr
