/*
 * Opens a report by its ids, or saves its file to disk. openReport checks the ids and then either
 * pushes the preview route or, without a navigation service, runs openReportDirectly, which
 * fetches the detail itself and goes on to a download or to the report page. Both download
 * functions end in downloadReportFile, which gets a link, picks a file name and runs the save.
 * These are coroutines whose context can go away while they wait, so the direct and download paths
 * test a guard after waiting, before they show anything further.
 */
#include "views_models/documents/report_downloads.h"

#include "common/app_exception.h"
#include "common/app_toast.h"
#include "common/loading_dialog_service.h"
#include "common/file_download.h"
#include "common/latest_request.h"
#include "common/user_safe_error_message.h"
#include "domain/models/document_file_types.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "views_models/documents/view_report_view_model.h"

#include <QPointer>

namespace tvr {

// Takes the first name that is not blank: the link's, the address's last path segment, then the
// fallback. With a blank link name, a path ending in "/files/q1.pdf" gives "q1.pdf", while one
// ending in "/" has no segment and moves on to the fallback. There "Q1   report" first shrinks to
// "Q1 report", and a blank fallback ends as "report".
QString resolveReportDownloadFileName(const QString &linkName, const QUrl &uri, const QString &fallbackName)
{
    if (const QString name = linkName.trimmed(); !name.isEmpty())
        return name;
    if (const QString segment = uri.fileName(QUrl::FullyDecoded).trimmed(); !segment.isEmpty())
        return segment;
    const QString fallback = fallbackName.simplified();
    return fallback.isEmpty() ? QStringLiteral("report") : FileDownload::cleanFileName(fallback);
}

namespace {

// The path without a navigation service. The detail request takes the ids as
// given; the download and the page take the trimmed ones.
QCoro::Task<void> openReportDirectly(DirectReportOpening direct, QString agentId, QString title, QString reportId,
                                     QString stockCode, Json extraParams,
                                     std::function<void(const QString &)> onAskAiWithTitle)
{
    // Taken before the first wait, while the context is still there to be watched.
    const auto alive = LatestRequest::ownerGuard(direct.context);
    const QPointer<LoadingDialogService> loading = direct.loadingDialog;
    const int dialogId = loading ? loading->open() : 0;
    // Can run twice with the same id: once after the fetch, and again from the handler when a
    // later step throws.
    const auto closeDialog = [&loading, dialogId] {
        if (loading)
            loading->close(dialogId);
    };
    try {
        // Thrown into the handler below, so a missing repository closes the dialog and shows the
        // same kind of error as a failed fetch.
        if (!direct.repository)
            throw AppException(ReportRepository::kDetailFailed);
        QCoro::Task<ReportDetail> fetching = direct.repository->fetchReportDetail(reportId, agentId, stockCode,
                                                                                  std::move(extraParams));
        ReportDetail detail = co_await std::move(fetching);
        // Comes before the guard test, so the loading dialog is closed even when the context has
        // gone.
        closeDialog();
        if (!alive)
            co_return;
        // Tested before the display content, since an Office file is saved and needs no content to
        // show.
        if (shouldDownloadReportDetailDirectly(detail)) {
            QCoro::Task<void> saving = downloadReportDetailFile(direct.context, std::move(detail), std::move(title),
                                                                direct.repository, direct.saveDialog);
            co_await std::move(saving);
            co_return;
        }
        if (!detail.hasDisplayContent()) {
            AppToast::warning(QStringLiteral("没有数据"));
            co_return;
        }
        if (!direct.rootNavigator)
            co_return;
        ViewReportViewModel::Setup setup;
        // The detail is moved away here, so it must not be read after this point.
        setup.detail = std::move(detail);
        setup.title = std::move(title);
        setup.repository = direct.repository;
        setup.saveDialog = direct.saveDialog;
        setup.navigator = direct.rootNavigator;
        setup.onAskAiWithTitle = std::move(onAskAiWithTitle);
        QCoro::Task<void> showing = pushViewReport(*direct.rootNavigator, std::move(setup));
        co_await std::move(showing);
    } catch (const std::exception &error) {
        closeDialog();
        if (alive)
            AppToast::error(userSafeErrorMessage(error, ReportRepository::kDetailFailed));
    }
}

} // namespace

QCoro::Task<void> openReport(AppNavigation *navigation, QString agentId, QString title, QString reportId,
                             QString stockCode, Json extraParams, std::function<void(const QString &)> onAskAiWithTitle,
                             DirectReportOpening direct)
{
    // Kept before trimming because the direct path passes the ids on unchanged: " 12 " is checked
    // and routed as "12", but reaches openReportDirectly with its blanks.
    const QString givenAgentId = agentId;
    const QString givenReportId = reportId;
    const QString givenStockCode = stockCode;
    reportId = reportId.trimmed();
    agentId = agentId.trimmed();
    stockCode = stockCode.trimmed();
    // The ids are checked after trimming, so one made of blanks counts as missing. The first
    // missing id ends the call with its own message.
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
    if (!navigation) {
        QCoro::Task<void> opening = openReportDirectly(std::move(direct), givenAgentId, std::move(title),
                                                       givenReportId, givenStockCode, std::move(extraParams),
                                                       std::move(onAskAiWithTitle));
        co_await std::move(opening);
        co_return;
    }
    ReportPreviewRoutePayload payload;
    // The route gets a JSON object in every case: null, an array or a plain value is replaced by
    // an empty object. The direct path above hands the value on as it came.
    payload.extraParams = extraParams.is_object() ? std::move(extraParams) : Json::object();
    payload.title = std::move(title);
    payload.onAskAiWithTitle = std::move(onAskAiWithTitle);
    // The ids travel in the location; the title, the callback and the extra parameters go beside
    // it in the payload.
    const QString location = AppRouteLocations::reportPreview(reportId, agentId, stockCode);
    const QVariant extra = QVariant::fromValue(std::move(payload));
    QCoro::Task<QVariant> pushing = navigation->push(location, extra);
    // The pushed route's result is dropped. There is no handler here, so an exception from the
    // push reaches the caller.
    co_await std::move(pushing);
}

bool shouldDownloadReportDetailDirectly(const ReportDetail &detail)
{
    return !detail.url.trimmed().isEmpty() && isMicrosoftOfficeDocumentUrl(detail.url);
}

// A given linkLoader takes precedence and the repository is then not used; without one the
// repository must not be null. The dialog is dereferenced in both cases, so it must be set.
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
        // Stops before the save dialog would open for a context that has gone.
        if (!alive)
            co_return;
        // The fully encoded form keeps escapes such as %20 in the address, which a decoded string
        // would lose.
        FileDownload::Request request{link.uri.toString(QUrl::FullyEncoded),
                                      resolveReportDownloadFileName(link.fileName, link.uri, fallbackFileName),
                                      QStringLiteral("选择下载位置")};
        QCoro::Task<std::optional<QString>> saving = FileDownload::downloadUrlToFile(std::move(request), *dialog);
        const std::optional<QString> path = co_await std::move(saving);
        if (!alive)
            co_return;
        // The path is optional and is passed on even without a value, so toastSaved has to deal
        // with both cases.
        FileDownload::toastSaved(path);
    } catch (const std::exception &error) {
        if (alive)
            AppToast::error(userSafeErrorMessage(error, QStringLiteral("报告下载失败")));
    }
}

QCoro::Task<void> downloadReportDetailFile(QObject *context, ReportDetail detail, QString title,
                                           std::shared_ptr<ReportRepository> repository, SaveFileDialog *dialog)
{
    const QString detailTitle = detail.title.trimmed();
    // The detail's own title wins over the caller's unless it is blank. Either one serves just as
    // the last choice for the file name, after the link's name and the address. No link loader is
    // given, so the link comes from the repository by the detail's id.
    QCoro::Task<void> downloading = downloadReportFile(context, detailTitle.isEmpty() ? title : detailTitle,
                                                       detail.id, std::move(repository), dialog);
    co_await std::move(downloading);
}

} // namespace tvr
