#pragma once

#include "data/repositories/report_repository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace tvr {

class AppNavigation;
class SaveFileDialog;

// Fetches a report's download link some other way (a card action's own endpoint).
using ReportLinkLoader = std::function<QCoro::Task<ReportDownloadLink>()>;

// The name a downloaded report is offered under: the link's name, else the
// address's last path segment, else the cleaned fallback, else "report".
QString resolveReportDownloadFileName(const QString &linkName, const QUrl &uri, const QString &fallbackName);

// Opens a report for reading: the report preview page of its ids, which loads
// it. A missing id, agent or company is a warning toast and nothing opens.
// Completes when that page closed.
QCoro::Task<void> openReport(AppNavigation *navigation, QString agentId, QString title, QString reportId,
                             QString stockCode, Json extraParams = Json::object(),
                             std::function<void(const QString &)> onAskAiWithTitle = {});

// An Office file is saved, not shown.
bool shouldDownloadReportDetailDirectly(const ReportDetail &detail);

// Saves a report's file where the user chooses and tells the outcome in a
// toast ("已保存到 …", "已取消下载" or the failure) while `context` lives.
// Never throws.
QCoro::Task<void> downloadReportFile(QObject *context, QString fallbackFileName, QString reportId,
                                     std::shared_ptr<ReportRepository> repository, SaveFileDialog *dialog,
                                     ReportLinkLoader linkLoader = {});

// The same for a loaded detail: its title names the file when it has one.
QCoro::Task<void> downloadReportDetailFile(QObject *context, ReportDetail detail, QString title,
                                           std::shared_ptr<ReportRepository> repository, SaveFileDialog *dialog);

} // namespace tvr
