#include "views_models/documents/report_downloads.h"

#include "common/app_toast.h"
#include "common/file_download.h"
#include "common/latest_request.h"
#include "common/user_safe_error_message.h"
#include "domain/models/document_file_types.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"

namespace tvr {

QString resolveReportDownloadFileName(const QString &linkName, const QUrl &uri, const QString &fallbackName)
{
    if (const QString name = linkName.trimmed(); !name.isEmpty())
        return name;
    if (const QString segment = uri.fileName(QUrl::FullyDecoded).trimmed(); !segment.isEmpty())
        return segment;
    const QString fallback = fallbackName.simplified();
    return fallback.isEmpty() ? QStringLiteral("report") : FileDownload::cleanFileName(fallback);
}

QCoro::Task<void> openReport(AppNavigation *navigation, QString agentId, QString title, QString reportId,
                             QString stockCode, Json extraParams, std::function<void(const QString &)> onAskAiWithTitle)
{
    reportId = reportId.trimmed();
    agentId = agentId.trimmed();
    stockCode = stockCode.trimmed();
    if (reportId.isEmpty()) {
        AppToast::warning(QStringLiteral("当前报告缺少详情标识"));
        co_return;
    }
    if (agentId.isEmpty()) {
        AppToast::warning(QStringLiteral("当前报告缺少智能体标识"));
        co_return;
    }
    if (stockCode.isEmpty()) {
        AppToast::warning(QStringLiteral("当前报告缺少股票代码"));
        co_return;
    }
    if (!navigation)
        co_return;
    ReportPreviewRoutePayload payload;
    payload.extraParams = extraParams.is_object() ? std::move(extraParams) : Json::object();
    payload.title = std::move(title);
    payload.onAskAiWithTitle = std::move(onAskAiWithTitle);
    const QString location = AppRouteLocations::reportPreview(reportId, agentId, stockCode);
    const QVariant extra = QVariant::fromValue(std::move(payload));
    QCoro::Task<QVariant> pushing = navigation->push(location, extra);
    co_await std::move(pushing);
}

bool shouldDownloadReportDetailDirectly(const ReportDetail &detail)
{
    return !detail.url.trimmed().isEmpty() && isMicrosoftOfficeDocumentUrl(detail.url);
}

QCoro::Task<void> downloadReportFile(QObject *context, QString fallbackFileName, QString reportId,
                                     std::shared_ptr<ReportRepository> repository, SaveFileDialog *dialog,
                                     ReportLinkLoader linkLoader)
{
    const auto alive = LatestRequest::ownerGuard(context);
    try {
        ReportDownloadLink link;
        if (linkLoader) {
            QCoro::Task<ReportDownloadLink> loading = linkLoader();
            link = co_await std::move(loading);
        } else {
            QCoro::Task<ReportDownloadLink> loading = repository->fetchReportDownloadLink(std::move(reportId));
            link = co_await std::move(loading);
        }
        if (!alive)
            co_return;
        FileDownload::Request request{link.uri.toString(QUrl::FullyEncoded),
                                      resolveReportDownloadFileName(link.fileName, link.uri, fallbackFileName),
                                      QStringLiteral("选择下载位置")};
        QCoro::Task<std::optional<QString>> saving = FileDownload::downloadUrlToFile(std::move(request), *dialog);
        const std::optional<QString> path = co_await std::move(saving);
        if (!alive)
            co_return;
        if (path)
            AppToast::success(QStringLiteral("已保存到 ") + *path);
        else
            AppToast::info(QStringLiteral("已取消下载"));
    } catch (const std::exception &error) {
        if (alive)
            AppToast::error(userSafeErrorMessage(error, QStringLiteral("报告下载失败")));
    }
}

QCoro::Task<void> downloadReportDetailFile(QObject *context, ReportDetail detail, QString title,
                                           std::shared_ptr<ReportRepository> repository, SaveFileDialog *dialog)
{
    const QString detailTitle = detail.title.trimmed();
    QCoro::Task<void> downloading = downloadReportFile(context, detailTitle.isEmpty() ? title : detailTitle,
                                                       detail.id, std::move(repository), dialog);
    co_await std::move(downloading);
}

} // namespace tvr
