#pragma once

#include "common/http_utils.h"
#include "data/services/envelope_request.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// Builds the requests of the workbench output endpoints. Every request asks
// for the whole envelope; a reply that is not an envelope holding an object
// becomes a failure envelope.
class WorkbenchOutputService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString &kBadReplyMessage = kBadEnvelopeMessage;
    static inline const QString kOutputListPath = QStringLiteral("/agent_output/get_output_type_list");
    static inline const QString kReportHtmlPath = QStringLiteral("/agent_output/get_report_html");

    // The API client's request: 60 s for the report HTML, 20 s otherwise.
    static RequestFunction defaultRequest();

    explicit WorkbenchOutputService(RequestFunction request = defaultRequest());

    struct OutputListQuery
    {
        QString agentId;
        QString stockCode;
        int page = 1;
        QString startDate;
        QString endDate;
        // Marks background refreshes (the generating-count badge).
        bool polling = false;
    };
    QCoro::Task<HttpResult> fetchOutputList(OutputListQuery query);

    // The parameters of a list request, in the order they are sent.
    static Json outputListParams(const OutputListQuery &query);

    QCoro::Task<HttpResult> setOutputPublic(QString id, QString stockCode);
    // Sends the report id prefixed with "ytdd_".
    QCoro::Task<HttpResult> publishOutput(QString ytddHtmlId);
    QCoro::Task<HttpResult> convertToSource(QString id, QString stockCode);
    QCoro::Task<HttpResult> deleteOutput(QString id);

    struct ReportTaskQuery
    {
        int reportType = 0;
        int fileType = 0;
        QString stockCode;
        Json agentSource = "";
        int agentId = 0;
        // Sent trimmed, and only when something is left.
        QString contentSubtype;
    };
    QCoro::Task<HttpResult> createReportTask(ReportTaskQuery query);
    static Json reportTaskParams(const ReportTaskQuery &query);
    QCoro::Task<HttpResult> fetchReportTaskStatus(QString id, QString version);

private:
    RequestFunction m_request;
};

} // namespace tvr
