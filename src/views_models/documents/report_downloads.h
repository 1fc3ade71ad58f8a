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
class LoadingDialogService;
class SaveFileDialog;

// Fetches a report's download link some other way (a card action's own endpoint).
using ReportLinkLoader = std::function<QCoro::Task<ReportDownloadLink>()>;

// The name a downloaded report is offered under: the link's name, else the
// address's last path segment, else the cleaned fallback, else "report".
QString resolveReportDownloadFileName(const QString &linkName, const QUrl &uri, const QString &fallbackName);

// What opening a report needs when no navigation service routes it to the
// report preview page: it loads the detail itself and shows it.
struct DirectReportOpening
{
    QObject *context = nullptr; // the calling view: nothing is shown once it is gone (or when null)
    AppNavigation *rootNavigator = nullptr;
    std::shared_ptr<ReportRepository> repository;
    SaveFileDialog *saveDialog = nullptr;
    LoadingDialogService *loadingDialog = nullptr;
};

// Nothing to open with: the default of `openReport`, named because g++ 12
// destroys a braced default built in a co_await operand twice.
inline const DirectReportOpening kNoDirectReportOpening{};

// Opens a report for reading. A missing id, agent or company is a warning
// toast and nothing opens. With a navigation service: the report preview page
// of its ids, which loads it. Without one: a modal spinner while the detail
// loads, then the Office file's download, the warning "没有数据", or the
// ViewReport page on the root navigator; a failure is an error toast.
// Completes when the page closed.
QCoro::Task<void> openReport(AppNavigation *navigation, QString agentId, QString title, QString reportId,
                             QString stockCode, Json extraParams = Json::object(),
                             std::function<void(const QString &)> onAskAiWithTitle = {},
                             DirectReportOpening direct = kNoDirectReportOpening);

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
