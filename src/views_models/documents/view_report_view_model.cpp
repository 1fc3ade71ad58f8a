/*
 * Presents a loaded report: it picks the kind of body to show, the title and the file name, and
 * carries out opening in the app, downloading and asking the AI. The kind and title are fixed at
 * construction from the Setup, which the actions keep using later. openInApp() and download()
 * launch coroutines, and only the download reports progress, through the downloading flag.
 * pushViewReport() shows such an object as a page and frees it afterwards if nothing has become
 * its parent.
 */
#include "views_models/documents/view_report_view_model.h"

#include "common/app_toast.h"
#include "common/file_download.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "navigation/app_route_table.h"
#include "navigation/routes/document_pages.h"
#include "views_models/documents/report_downloads.h"

#include <QJSEngine>

namespace tvr {

namespace {

ViewReportViewModel::BodyKind bodyKindOf(const ReportDetail &detail)
{
    // An address to load wins over inline text, whatever the text type. Without one, whitespace
    // alone counts as empty, and a type other than Html or Markdown is unsupported even if it has
    // content.
    if (detail.shouldLoadUrl())
        return ViewReportViewModel::UrlBody;
    if (detail.textType == ReportDetail::Html)
        return detail.html.trimmed().isEmpty() ? ViewReportViewModel::EmptyBody : ViewReportViewModel::HtmlBody;
    if (detail.textType == ReportDetail::Markdown)
        return detail.content.trimmed().isEmpty() ? ViewReportViewModel::EmptyBody
                                                  : ViewReportViewModel::MarkdownBody;
    return ViewReportViewModel::UnsupportedBody;
}

} // namespace

// The body kind is computed from m_setup, because the parameter has been moved from by then.
// Members initialise in declaration order, so m_setup must stay declared before m_bodyKind.
ViewReportViewModel::ViewReportViewModel(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_bodyKind(bodyKindOf(m_setup.detail))
{
    const QString own = m_setup.detail.title.trimmed();
    // The report's own title wins; the one from the Setup fills in only when that is blank.
    m_title = own.isEmpty() ? m_setup.title : own;
}

ViewReportViewModel::~ViewReportViewModel() = default;

QString ViewReportViewModel::typeHint() const
{
    return m_setup.detail.textType == ReportDetail::Markdown ? QStringLiteral("markdown") : QString();
}

QString ViewReportViewModel::documentType() const
{
    if (!m_setup.detail.shouldLoadUrl())
        return {};
    // With an address to load, every type other than Html is reported as markdown.
    return m_setup.detail.textType == ReportDetail::Html ? QStringLiteral("html") : QStringLiteral("markdown");
}

bool ViewReportViewModel::hasInlineContent() const
{
    return !m_setup.detail.html.trimmed().isEmpty();
}

QString ViewReportViewModel::fallbackFileName() const
{
    // The shared cleaner: reserved characters become "_", never an empty or dot-only name.
    const QString base = m_title.simplified();
    // A blank title never reaches the cleaner: a title of spaces on a Markdown report gives
    // "report.md".
    const QString name = base.isEmpty() ? QStringLiteral("report") : FileDownload::cleanFileName(base);
    return name + (m_setup.detail.textType == ReportDetail::Html ? QStringLiteral(".html") : QStringLiteral(".md"));
}

QString ViewReportViewModel::askAiLabel() const
{
    // Empty when askAi() would have nothing to call.
    return m_setup.onAskAi || m_setup.onAskAiWithTitle ? QStringLiteral("问AI") : QString();
}

QCoro::Task<void> ViewReportViewModel::open()
{
    const ReportDetail &detail = m_setup.detail;
    // Needs inline HTML or an address; a report with Markdown content alone gets the warning.
    if (detail.html.trimmed().isEmpty() && detail.url.trimmed().isEmpty()) {
        AppToast::warning(QStringLiteral("没有可以展示的数据"));
        co_return;
    }
    if (!m_setup.navigator)
        co_return;
    QCoro::Task<QVariant> pushing = m_setup.navigator->pushPage(documentWebViewPage(m_title, detail.url, detail.html));
    co_await std::move(pushing);
}

QCoro::Task<void> ViewReportViewModel::runDownload()
{
    // Taken before the await, since the user may close the page while the save dialog or transfer
    // is still running.
    const auto alive = LatestRequest::ownerGuard(this);
    setDownloading(true);
    QCoro::Task<void> saving = downloadReportFile(this, fallbackFileName(), m_setup.detail.id, m_setup.repository,
                                                  m_setup.saveDialog);
    co_await std::move(saving);
    if (alive)
        setDownloading(false);
}

void ViewReportViewModel::openInApp()
{
    launchTask(open(), QStringLiteral("[ViewReport] open in the app"));
}

void ViewReportViewModel::download()
{
    // runDownload() raises the flag before its first await, so a second click during a save is
    // ignored.
    if (m_downloading)
        return;
    launchTask(runDownload(), QStringLiteral("[ViewReport] download"), QStringLiteral("报告下载失败"));
}

void ViewReportViewModel::askAi()
{
    // The callback that takes the title has priority, and only one of the two is called.
    if (m_setup.onAskAiWithTitle)
        m_setup.onAskAiWithTitle(m_title);
    else if (m_setup.onAskAi)
        m_setup.onAskAi();
}

void ViewReportViewModel::setDownloading(bool downloading)
{
    if (m_downloading == downloading)
        return;
    m_downloading = downloading;
    emit downloadingChanged();
}

AppPage viewReportPage(ViewReportViewModel *report)
{
    return {QUrl(kAppPagesRoot + QStringLiteral("documents/ViewReport.qml")),
            {{QStringLiteral("report"), QVariant::fromValue(report)}},
            report};
}

// Completes when the pushed page's task does. The report starts without a parent, so this
// coroutine has to free it on both the normal and the failing path.
QCoro::Task<void> pushViewReport(AppNavigation &navigator, ViewReportViewModel::Setup setup)
{
    // Lets the report's open() push its own page when the caller named no navigator.
    if (!setup.navigator)
        setup.navigator = &navigator;
    auto *report = new ViewReportViewModel(std::move(setup));
    // Keeps the QML engine's garbage collector from deleting the parentless object while this
    // coroutine still manages it.
    QJSEngine::setObjectOwnership(report, QJSEngine::CppOwnership);
    const QPointer<ViewReportViewModel> guard(report);
    // Deletes only an object that still exists and has no parent; one that gained a parent belongs
    // to it, and deleting it here would break that ownership.
    const auto release = [&guard] {
        if (guard && !guard->parent())
            delete guard.data();
    };
    try {
        QCoro::Task<QVariant> pushing = navigator.pushPage(viewReportPage(report));
        co_await std::move(pushing);
    } catch (...) {
        // Frees the report before the exception goes on to the caller, as the release() below is
        // not reached then.
        release();
        throw;
    }
    release();
}

} // namespace tvr
