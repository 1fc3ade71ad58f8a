/*
 * Declares the calls that list, search, open and import knowledge sources, along with a company
 * search and a chart configuration lookup. They share one request function, set at construction,
 * and return tasks for the caller to await. The list and search calls for sources take a page
 * number from the caller and combine it with a fixed page size.
 */
#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

namespace tvr {

// The knowledge database's endpoints: paths and parameters, in the order the
// server expects them. Every call but the company search hands back the
// whole envelope; a reply that is not an object becomes the format failure.
class KnowledgeSourceService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kSourceTypesPath = QStringLiteral("/home/knowledge_type_list");
    static inline const QString kSourcesPath = QStringLiteral("/home/knowledge_list");
    // Used by both searchSources and searchNewSources, which differ only in their parameters.
    static inline const QString kSearchPath = QStringLiteral("/agent_output/search_knowledge");
    static inline const QString kDetailPath = QStringLiteral("/agent_output/get_knowledge_detail");
    static inline const QString kHdyDetailPath = QStringLiteral("/other_new/hdy_detail");
    static inline const QString kImportPath = QStringLiteral("/agent_output/import_search_result");
    static inline const QString kCompanySearchPath = QStringLiteral("/other_new/user_sub_search");
    static inline const QString kChartConfigPath = QStringLiteral("/chart/chart_fixed_config");
    // Rows asked for per page of sources; the company search has its own smaller size.
    static constexpr int kPageSize = 20;
    static constexpr int kCompanyPageSize = 6;
    // importSearchResult compares its searchType with this value to decide whether the hit's own
    // content is sent along.
    static constexpr int kWebSearch = 1;
    // The value searchSources sends; its callers cannot choose another.
    static constexpr int kDatabaseSearch = 2;

    static RequestFunction defaultRequest();

    // An empty function is accepted and replaced by the default one.
    explicit KnowledgeSourceService(RequestFunction request = defaultRequest());

    QCoro::Task<HttpResult> fetchSourceTypes(QString agentId, QString stockCode);
    QCoro::Task<HttpResult> fetchSources(QPointer<RequestCancellation> cancellation, int page, QString stockCode,
                                         Json type);
    QCoro::Task<HttpResult> searchSources(QPointer<RequestCancellation> cancellation, int page, QString query,
                                          QString stockCode, Json type);
    QCoro::Task<HttpResult> fetchSourceDetail(QString agentId, Json fileType, QString id, QString stockCode);
    // `id` comes without the "hdy_" prefix, which is added before sending.
    QCoro::Task<HttpResult> fetchHdyDetail(QString id);
    // `searchType` is sent as given, and an empty `companyCode` is left out of the parameters.
    QCoro::Task<HttpResult> searchNewSources(QPointer<RequestCancellation> cancellation, QString companyCode, int page,
                                             QString query, int searchType, QString stockCode, Json type);
    // `content`, `title`, `url` and `sourceTime` matter only when `searchType` is kWebSearch;
    // otherwise they are not sent.
    QCoro::Task<HttpResult> importSearchResult(QString agentId, QString content, QString id, int searchType,
                                               Json sourceTime, QString stockCode, QString title, Json type,
                                               QString url);
    // The whole envelope; its "data" lists the companies.
    QCoro::Task<HttpResult> searchCompanies(QString keywords);
    QCoro::Task<HttpResult> fetchChartCardConfig(QString id, QString stockCode);

private:
    // The shared path for the checked calls. The empty default pointer serves those that offer no
    // cancellation.
    QCoro::Task<HttpResult> request(Json params, QString path, QPointer<RequestCancellation> cancellation = {});

    RequestFunction m_request;
};

} // namespace tvr
