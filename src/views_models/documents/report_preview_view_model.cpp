/*
 * Runs the load of one report and turns its outcome into the flags and text a page binds to.
 * start() and retry() both launch load(), which first moves the shared stock context to the
 * report's company, then fetches the detail. It ends with an Office file saved and closeRequested
 * emitted, a ViewReportViewModel child to show, or an error text. Services and arguments must be
 * set before the load begins, because their setters only store and notify and do not load again.
 */
#include "views_models/documents/report_preview_view_model.h"

#include "common/app_exception.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/report_repository.h"
#include "domain/models/stock_search_item.h"
#include "navigation/app_route_payloads.h"
#include "views_models/documents/report_downloads.h"
#include "state/stock_context.h"

#include <QDebug>

namespace tvr {

ReportPreviewViewModel::ReportPreviewViewModel(QObject *parent)
    : QObject(parent)
{
}

ReportPreviewViewModel::ReportPreviewViewModel(AppServices *services, Arguments arguments, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_arguments(std::move(arguments))
{
}

ReportPreviewViewModel::~ReportPreviewViewModel() = default;

void ReportPreviewViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

void ReportPreviewViewModel::setReportId(const QString &id)
{
    m_arguments.reportId = id;
    emit argumentsChanged();
}

void ReportPreviewViewModel::setAgentId(const QString &id)
{
    m_arguments.agentId = id;
    emit argumentsChanged();
}

void ReportPreviewViewModel::setStockCode(const QString &code)
{
    m_arguments.stockCode = code;
    emit argumentsChanged();
}

void ReportPreviewViewModel::setTitle(const QString &title)
{
    m_arguments.title = title;
    emit argumentsChanged();
}

void ReportPreviewViewModel::setRoutePayload(const QVariant &payload)
{
    m_routePayload = payload;
    // Only this exact type is read. Any other payload, an invalid QVariant included, resets both
    // fields so that nothing from an earlier route stays behind.
    if (payload.metaType() == QMetaType::fromType<ReportPreviewRoutePayload>()) {
        const auto route = payload.value<ReportPreviewRoutePayload>();
        m_arguments.extraParams = route.extraParams.is_object() ? route.extraParams : Json::object();
        m_arguments.onAskAiWithTitle = route.onAskAiWithTitle;
    } else {
        m_arguments.extraParams = Json::object();
        m_arguments.onAskAiWithTitle = {};
    }
    emit argumentsChanged();
}

void ReportPreviewViewModel::setRouteReady(bool ready)
{
    if (!ready || m_routeReady)
        return;
    m_routeReady = true;
    emit stateChanged();
}

bool ReportPreviewViewModel::showsReport() const
{
    return !m_loading && !m_error && m_report && m_routeReady;
}

// Covers the gap between the reply and the end of the route transition: with m_loading false, a
// report present and m_routeReady false, this is true and showsReport() is false.
// setRouteReady(true) then flips both with one stateChanged.
bool ReportPreviewViewModel::showsSpinner() const
{
    return m_loading || (m_report && !m_error && !m_routeReady);
}

void ReportPreviewViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    launchTask(load(), QStringLiteral("[ReportPreview] load"), kLoadFailed);
}

void ReportPreviewViewModel::retry()
{
    // Refused while a load or an Office save is running, so repeated clicks do not stack up
    // requests.
    if (!canRetry())
        return;
    launchTask(load(), QStringLiteral("[ReportPreview] load"), kLoadFailed);
}

QString ReportPreviewViewModel::reportStockName() const
{
    const Json &params = m_arguments.extraParams;
    // The order of the keys is their priority, and a blank value falls through to the next one: a
    // blank "stock_name" beside a filled "companyName" gives the latter.
    for (const char *key : {"stock_name", "stockName", "company_name", "companyName"}) {
        if (!params.is_object() || !params.contains(key))
            continue;
        const QString name = jsonText(params.at(key)).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return m_arguments.stockCode.trimmed();
}

QCoro::Task<void> ReportPreviewViewModel::syncStockContext()
{
    const QString code = m_arguments.stockCode.trimmed();
    if (code.isEmpty() || !m_services)
        co_return;
    const QPointer<StockContext> context = m_services->stockContext();
    // Skips the switch when the context is already on this company.
    if (!context || context->stockCode() == code)
        co_return;
    StockSearchItem item;
    item.stockCode = code;
    item.stockName = reportStockName();
    try {
        QCoro::Task<StockContext::SwitchResult> switching = context->switchStock(std::move(item));
        co_await std::move(switching);
    } catch (const std::exception &error) {
        // Not the page's business: the report belongs to its own company anyway.
        qDebug().noquote() << QStringLiteral("[ReportPreview] switch stock failed: ") + QString::fromUtf8(error.what());
    }
}

QCoro::Task<void> ReportPreviewViewModel::load()
{
    // The ticket goes stale once a newer load starts or this object is gone, while `alive` follows
    // the object alone. Members may be touched after an await only when one of them still holds.
    const auto ticket = m_loads.start();
    const auto alive = LatestRequest::ownerGuard(this);
    m_loading = true;
    m_error.reset();
    // Dropped before the first await, so a retry shows the spinner and not the previous report.
    replaceReport(nullptr);
    emit stateChanged();
    try {
        QCoro::Task<void> syncing = syncStockContext();
        co_await std::move(syncing);
        if (!ticket)
            co_return;
        // Checked after the await because m_services is a QPointer and may have become null
        // meanwhile. The throw lands in the handler below and is shown like any other failed load.
        if (!m_services)
            throw AppException(kLoadFailed);
        // The local shared_ptr keeps the repository alive across the awaits that follow.
        const std::shared_ptr<ReportRepository> repository = m_services->reportRepository();
        QCoro::Task<ReportDetail> fetching = repository->fetchReportDetail(
            m_arguments.reportId, m_arguments.agentId, m_arguments.stockCode, m_arguments.extraParams);
        const ReportDetail detail = co_await std::move(fetching);
        if (!ticket)
            co_return;

        if (shouldDownloadReportDetailDirectly(detail)) {
            m_error = kOfficeMessage;
            // Loading ends here so that the page shows the Office message instead of the spinner;
            // m_officeDownloading takes over the job of keeping canRetry() false during the save.
            m_loading = false;
            m_officeDownloading = true;
            emit stateChanged();
            QCoro::Task<void> saving = downloadReportDetailFile(this, detail, m_arguments.title, repository,
                                                                m_services->saveFileDialog());
            co_await std::move(saving);
            // The owner check is enough here, since retry() is refused during the save and so
            // cannot start a newer load.
            if (!alive)
                co_return;
            m_officeDownloading = false;
            emit stateChanged();
            emit closeRequested();
            co_return;
        }

        if (detail.hasDisplayContent()) {
            ViewReportViewModel::Setup setup;
            setup.detail = detail;
            setup.title = m_arguments.title;
            setup.repository = repository;
            setup.saveDialog = m_services->saveFileDialog();
            setup.navigator = m_services->navigation();
            setup.onAskAiWithTitle = m_arguments.onAskAiWithTitle;
            replaceReport(new ViewReportViewModel(std::move(setup), this));
        } else {
            m_error = kNothingToShow;
        }
        m_loading = false;
        emit stateChanged();
    } catch (...) {
        // An exception can also arrive from an outdated request or after destruction, so the
        // ticket is tested before the error is stored.
        if (!ticket)
            co_return;
        m_error = userSafeErrorMessage(std::current_exception(), kLoadFailed);
        m_loading = false;
        emit stateChanged();
    }
}

// Emits nothing itself: the caller must emit stateChanged before control returns to the event
// loop, where deleteLater() frees the old report, or bindings would keep a dangling pointer.
void ReportPreviewViewModel::replaceReport(ViewReportViewModel *report)
{
    if (m_report == report)
        return;
    // The view of the old report may still be leaving the screen.
    if (m_report)
        m_report->deleteLater();
    m_report = report;
}

} // namespace tvr
