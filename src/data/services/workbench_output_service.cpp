#include "data/services/workbench_output_service.h"

#include "common/auth_manager.h"

namespace tvr {

namespace {
constexpr int kPageSize = 10;

} // namespace

WorkbenchOutputService::WorkbenchOutputService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

Json WorkbenchOutputService::outputListParams(const OutputListQuery &query)
{
    Json params = Json::object();
    params["stock_code"] = toStdString(query.stockCode);
    params["agent_id"] = toStdString(query.agentId);
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    params["page"] = query.page;
    params["page_size"] = kPageSize;
    if (const QString start = query.startDate.trimmed(); !start.isEmpty())
        params["start_date"] = toStdString(start);
    if (const QString end = query.endDate.trimmed(); !end.isEmpty())
        params["end_date"] = toStdString(end);
    if (query.polling)
        params["polling"] = true;
    params["version"] = "v4";
    return params;
}

QCoro::Task<HttpResult> WorkbenchOutputService::fetchOutputList(OutputListQuery query)
{
    return requestEnvelope(m_request, kOutputListPath, outputListParams(query));
}

WorkbenchOutputService::RequestFunction WorkbenchOutputService::defaultRequest()
{
    return [](HttpRequest request) {
        if (request.url.contains(QStringLiteral("/agent_output/get_report_html")))
            request.options = HttpRequestOptions::reportHtml();
        return HttpUtils::request(std::move(request));
    };
}

} // namespace tvr
