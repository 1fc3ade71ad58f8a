/*
 * Fetches report details and download links. The detail reply is tested and turned into a model
 * here, while the link comes from the service already built and is passed on as it is.
 */
#include "data/repositories/report_repository.h"

namespace tvr {

ReportRepository::ReportRepository(std::shared_ptr<ReportService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<ReportDetail> ReportRepository::fetchReportDetail(QString reportId, QString agentId, QString stockCode,
                                                              Json extraParams)
{
    // This copy keeps the service alive while the coroutine is suspended, even if the repository
    // is gone by then.
    const auto service = m_service;
    // The report id is copied, not moved, because fromData needs it after the reply.
    QCoro::Task<HttpResult> pending =
        service->fetchReportDetail(reportId, std::move(agentId), std::move(stockCode), std::move(extraParams));
    const HttpResult reply = co_await std::move(pending);
    if (!reply.isSuccess())
        throw ReportException(reply, kDetailFailed);
    const auto data = reply.value().find("data");
    co_return ReportDetail::fromData(data == reply.value().end() ? Json() : *data, reportId);
}

QCoro::Task<ReportDownloadLink> ReportRepository::fetchReportDownloadLink(QString reportId)
{
    const auto service = m_service;
    QCoro::Task<ReportDownloadLink> pending = service->fetchReportDownloadLink(std::move(reportId));
    ReportDownloadLink link = co_await std::move(pending);
    co_return link;
}

} // namespace tvr
