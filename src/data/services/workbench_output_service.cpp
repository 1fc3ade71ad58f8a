/*
 * Maps workbench output actions, from listing and publishing to deleting and report creation, onto
 * JSON parameters and endpoint paths. Each call passes them with the stored request function to
 * requestEnvelope() and returns its task. The two larger parameter sets are built by static
 * functions that need no service instance. The default request function picks its options by
 * looking at the URL, so an injected one has to handle that itself.
 */
#include "data/services/workbench_output_service.h"

#include "common/auth_manager.h"

namespace tvr {

namespace {
// Sent with each list request, so page 3 means entries 21 to 30 if pages count from 1.
constexpr int kOutputPageSize = 10;

} // namespace

// An empty function is replaced by the default, since calling an empty one would throw.
WorkbenchOutputService::WorkbenchOutputService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

Json WorkbenchOutputService::outputListParams(const OutputListQuery &query)
{
    Json params = Json::object();
    params["stock_code"] = toStdString(query.stockCode);
    params["agent_id"] = toStdString(query.agentId);
    // Read from AuthManager when the parameters are built, so it can differ from the agent in the
    // query.
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    params["page"] = query.page;
    params["page_size"] = kOutputPageSize;
    // Each date is handled on its own: a blank one such as "  " is left out entirely, and a start
    // may go without an end.
    if (const QString start = query.startDate.trimmed(); !start.isEmpty())
        params["start_date"] = toStdString(start);
    if (const QString end = query.endDate.trimmed(); !end.isEmpty())
        params["end_date"] = toStdString(end);
    // The key is present only for polling requests; false is never sent.
    if (query.polling)
        params["polling"] = true;
    params["version"] = "v4";
    return params;
}

QCoro::Task<HttpResult> WorkbenchOutputService::fetchOutputList(OutputListQuery query)
{
    return requestEnvelope(m_request, kOutputListPath, outputListParams(query));
}

QCoro::Task<HttpResult> WorkbenchOutputService::setOutputPublic(QString id, QString stockCode)
{
    Json params = {{"id", toStdString(id)}, {"stock_code", toStdString(stockCode)}};
    return requestEnvelope(m_request, QStringLiteral("/agent_output/set_public"), std::move(params));
}

QCoro::Task<HttpResult> WorkbenchOutputService::publishOutput(QString ytddHtmlId)
{
    // Report id "123" goes out as "ytdd_123". The type is the string "1", not a number.
    Json params = {{"id", toStdString(QStringLiteral("ytdd_") + ytddHtmlId)}, {"type", "1"}};
    return requestEnvelope(m_request, QStringLiteral("/index_new/ai_visual_submit"), std::move(params));
}

QCoro::Task<HttpResult> WorkbenchOutputService::convertToSource(QString id, QString stockCode)
{
    // The id travels as "output_type_id" here, while deleteOutput() sends its own as "id".
    Json params = {{"output_type_id", toStdString(id)}, {"stock_code", toStdString(stockCode)}};
    return requestEnvelope(m_request, QStringLiteral("/agent_output/sync_output_to_knowledge"), std::move(params));
}

QCoro::Task<HttpResult> WorkbenchOutputService::deleteOutput(QString id)
{
    Json params = {{"id", toStdString(id)}};
    return requestEnvelope(m_request, QStringLiteral("/agent_output/delete_output_type"), std::move(params));
}

Json WorkbenchOutputService::reportTaskParams(const ReportTaskQuery &query)
{
    Json params = Json::object();
    params["report_type"] = query.reportType;
    params["file_type"] = query.fileType;
    params["stock_code"] = toStdString(query.stockCode);
    // Already JSON, so it goes out with whatever type the caller gave it; the default is an empty
    // string. The agent id below is a number, unlike the string in the list request.
    params["agent_source"] = query.agentSource;
    params["agent_id"] = query.agentId;
    if (const QString subtype = query.contentSubtype.trimmed(); !subtype.isEmpty())
        params["content_subtype"] = toStdString(subtype);
    params["version"] = "v4";
    return params;
}

QCoro::Task<HttpResult> WorkbenchOutputService::createReportTask(ReportTaskQuery query)
{
    return requestEnvelope(m_request, QStringLiteral("/agent_output/create_report_task"), reportTaskParams(query));
}

QCoro::Task<HttpResult> WorkbenchOutputService::fetchReportTaskStatus(QString id, QString version)
{
    // The version comes from the caller, whereas the list and creation requests fix it to "v4".
    Json params = {{"id", toStdString(id)}, {"version", toStdString(version)}};
    return requestEnvelope(m_request, kReportHtmlPath, std::move(params));
}

WorkbenchOutputService::RequestFunction WorkbenchOutputService::defaultRequest()
{
    return [](HttpRequest request) {
        // A substring test, so it matches both the bare path and a full address containing it.
        if (request.url.contains(kReportHtmlPath))
            request.options = HttpRequestOptions::reportHtml();
        return HttpUtils::request(std::move(request));
    };
}

} // namespace tvr
