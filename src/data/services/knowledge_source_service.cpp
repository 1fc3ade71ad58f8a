/*
 * Turns knowledge database queries into HTTP calls: the fetch, search and import methods build a
 * JSON object and hand it to request(), which sends it and checks that an envelope holding an
 * object came back. searchCompanies stays outside that path and returns its task unchecked. The
 * list and search calls for sources also carry a cancellation pointer down to the HttpRequest.
 * Nothing is cached between calls; the request function is the only member.
 */
#include "data/services/knowledge_source_service.h"

#include "data/services/envelope_request.h"

namespace tvr {

// An empty request function falls back to defaultRequest(), so m_request can be called without a
// test later on.
KnowledgeSourceService::KnowledgeSourceService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

KnowledgeSourceService::RequestFunction KnowledgeSourceService::defaultRequest()
{
    return apiRequestFunction();
}

// Parameters and path are taken by value because this is a coroutine: they live in its frame,
// while the temporaries the callers build are gone once the call expression ends.
QCoro::Task<HttpResult> KnowledgeSourceService::request(Json params, QString path,
                                                        QPointer<RequestCancellation> cancellation)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = true;
    // May be null: calls such as fetchSourceTypes pass no pointer and get the empty default.
    request.cancellation = cancellation;
    // Started outside the co_await expression (g++ 12 mishandles temporaries inside it).
    QCoro::Task<HttpResult> pending = m_request(std::move(request));
    HttpResult result = co_await std::move(pending);
    // Both tests must pass. An envelope whose value is an array is replaced by the format failure,
    // and its content does not reach the caller.
    if (result.isEnvelope() && result.value().is_object())
        co_return result;
    co_return HttpResult::failure(kBadEnvelopeMessage);
}

QCoro::Task<HttpResult> KnowledgeSourceService::fetchSourceTypes(QString agentId, QString stockCode)
{
    return request(Json{{"stock_code", toStdString(stockCode)}, {"agent_id", toStdString(agentId)}}, kSourceTypesPath);
}

// The type is a Json value that is moved in unconverted, so the caller decides whether it is a
// string, a number or a list.
QCoro::Task<HttpResult> KnowledgeSourceService::fetchSources(QPointer<RequestCancellation> cancellation, int page,
                                                             QString stockCode, Json type)
{
    Json params = Json::object();
    params["page"] = page;
    params["page_size"] = kPageSize;
    params["type"] = std::move(type);
    params["stock_code"] = toStdString(stockCode);
    params["from"] = "knowledge-list";
    return request(std::move(params), kSourcesPath, cancellation);
}

// Fixed to the database search and marked with is_self. searchNewSources posts to the same path
// but lets the caller choose the search type and sends no is_self.
QCoro::Task<HttpResult> KnowledgeSourceService::searchSources(QPointer<RequestCancellation> cancellation, int page,
                                                              QString query, QString stockCode, Json type)
{
    Json params = Json::object();
    params["query"] = toStdString(query);
    params["search_type"] = kDatabaseSearch;
    params["type"] = std::move(type);
    params["page"] = page;
    params["page_size"] = kPageSize;
    params["stock_code"] = toStdString(stockCode);
    params["is_self"] = 1;
    return request(std::move(params), kSearchPath, cancellation);
}

QCoro::Task<HttpResult> KnowledgeSourceService::fetchSourceDetail(QString agentId, Json fileType, QString id,
                                                                  QString stockCode)
{
    Json params = Json::object();
    params["id"] = toStdString(id);
    params["stock_code"] = toStdString(stockCode);
    params["agent_id"] = toStdString(agentId);
    params["file_type"] = std::move(fileType);
    return request(std::move(params), kDetailPath);
}

QCoro::Task<HttpResult> KnowledgeSourceService::fetchHdyDetail(QString id)
{
    // The prefix is added here, so callers pass the bare id: "123" is sent as "hdy_123".
    return request(Json{{"id", "hdy_" + toStdString(id)}}, kHdyDetailPath);
}

QCoro::Task<HttpResult> KnowledgeSourceService::searchNewSources(QPointer<RequestCancellation> cancellation,
                                                                 QString companyCode, int page, QString query,
                                                                 int searchType, QString stockCode, Json type)
{
    Json params = Json::object();
    params["query"] = toStdString(query);
    params["search_type"] = searchType;
    params["type"] = std::move(type);
    params["page"] = page;
    params["page_size"] = kPageSize;
    params["stock_code"] = toStdString(stockCode);
    // With an empty code the key is left out altogether, not sent as an empty string.
    if (!companyCode.isEmpty())
        params["companyCode"] = toStdString(companyCode);
    return request(std::move(params), kSearchPath, cancellation);
}

QCoro::Task<HttpResult> KnowledgeSourceService::importSearchResult(QString agentId, QString content, QString id,
                                                                   int searchType, Json sourceTime,
                                                                   QString stockCode, QString title, Json type,
                                                                   QString url)
{
    Json params = Json::object();
    params["agent_id"] = toStdString(agentId);
    params["search_type"] = searchType;
    params["type"] = std::move(type);
    // The key holds a list, so the single id is wrapped: "7" becomes ["7"].
    params["result_ids"] = Json::array({toStdString(id)});
    params["stock_code"] = toStdString(stockCode);
    // A web hit travels with its title, text and address next to the id. For other search types
    // the id alone identifies it, and title, content, url and sourceTime are ignored.
    if (searchType == kWebSearch) {
        Json item = Json::object();
        item["id"] = toStdString(id);
        item["title"] = toStdString(title);
        item["content"] = toStdString(content);
        item["url"] = toStdString(url);
        // A null time is sent as the number 0, so the key is present with a value either way.
        item["source_time"] = sourceTime.is_null() ? Json(0) : std::move(sourceTime);
        params["result_data"] = Json::array({std::move(item)});
    }
    return request(std::move(params), kImportPath);
}

// Fills the HttpRequest itself to bypass the check in request(), and returns the task without
// awaiting it, so a reply of an unexpected shape reaches the caller as it is. The page is fixed at
// 1, which limits a search to the first kCompanyPageSize matches.
QCoro::Task<HttpResult> KnowledgeSourceService::searchCompanies(QString keywords)
{
    HttpRequest call;
    call.url = kCompanySearchPath;
    call.params = Json::object();
    call.params["keywords"] = toStdString(keywords);
    call.params["page"] = 1;
    call.params["page_size"] = kCompanyPageSize;
    call.returnWhole = true;
    return m_request(std::move(call));
}

QCoro::Task<HttpResult> KnowledgeSourceService::fetchChartCardConfig(QString id, QString stockCode)
{
    return request(Json{{"id", toStdString(id)}, {"stock_code", toStdString(stockCode)}, {"version", "v4"}},
                   kChartConfigPath);
}

} // namespace tvr
