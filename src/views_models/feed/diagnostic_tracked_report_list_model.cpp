/*
 * Exposes tracked reports to QML, each entry whole under a single role, and skips both assignment
 * and signal when the new list equals the held one.
 */
#include "views_models/feed/diagnostic_tracked_report_list_model.h"

namespace tvr {

void DiagnosticTrackedReportListModel::setReports(const QList<DiagnosticTrackedReport> &reports)
{
    if (reports == items())
        return;
    assign(reports);
    emit reportsChanged();
}

QHash<int, QByteArray> DiagnosticTrackedReportListModel::roleNames() const
{
    return {{ReportRole, "report"}};
}

QVariant DiagnosticTrackedReportListModel::itemData(const DiagnosticTrackedReport &report, int role) const
{
    return role == ReportRole ? QVariant::fromValue(report) : QVariant();
}

} // namespace tvr
