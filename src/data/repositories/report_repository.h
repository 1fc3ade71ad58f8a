#pragma once

#include "data/repositories/report_exception.h"
#include "data/services/report_service.h"
#include "domain/models/report_detail.h"

#include <QCoroTask>

#include <memory>

namespace tvr {

// Tests the report replies and builds the models; holds no state but its
// service, so any number of calls may run at once.
class ReportRepository
{
public:
    static inline const QString kDetailFailed = QStringLiteral("报告详情加载失败");

    explicit ReportRepository(std::shared_ptr<ReportService> service);

    // Throws ReportException.
    QCoro::Task<ReportDetail> fetchReportDetail(QString reportId, QString agentId, QString stockCode,
                                                Json extraParams = Json::object());
    // Throws ReportDownloadException.
    QCoro::Task<ReportDownloadLink> fetchReportDownloadLink(QString reportId);

private:
    std::shared_ptr<ReportService> m_service;
};

} // namespace tvr
