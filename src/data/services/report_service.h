#pragma once

#include "common/http_utils.h"
#include "data/services/envelope_request.h"
#include "common/json.h"
#include "domain/models/report_detail.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The report calls: a report's detail, and the link to its file.
class ReportService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kDetailPath = QStringLiteral("/agent_output/get_output_detail");
    static inline const QString kDownloadPath = QStringLiteral("/api/v2/feed/reports/download");
    static inline const QString &kBadReplyMessage = kBadEnvelopeMessage;

    static RequestFunction defaultRequest();

    explicit ReportService(RequestFunction request = defaultRequest());

    // The whole envelope; a reply that is not an object becomes a failure.
    QCoro::Task<HttpResult> fetchReportDetail(QString reportId, QString agentId, QString stockCode,
                                              Json extraParams = Json::object());
    // Throws ReportDownloadException.
    QCoro::Task<ReportDownloadLink> fetchReportDownloadLink(QString reportId);

private:
    QCoro::Task<HttpResult> request(Json params, QString path);

    RequestFunction m_request;
};

// Reads a download link reply (also a card action's own endpoint's reply):
// the address from "data" or the reply, resolved against the API host's
// origin when relative, and the file name. Throws ReportDownloadException.
ReportDownloadLink reportDownloadLinkFromResponse(const HttpResult &reply);

} // namespace tvr
