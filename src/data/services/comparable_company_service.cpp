/*
 * Maps each comparable-company action to a path and a JSON object, then sends it through
 * requestWhole(). That method adds this service's own bad-reply message and leaves the sending and
 * the shape check to requestEnvelope(). The only state is the request function, fixed at
 * construction, so the calls need no particular order.
 */
#include "data/services/comparable_company_service.h"

#include "data/services/envelope_request.h"

namespace tvr {

// An empty function falls back to the default request.
ComparableCompanyService::ComparableCompanyService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

ComparableCompanyService::RequestFunction ComparableCompanyService::defaultRequest()
{
    return apiRequestFunction();
}

QCoro::Task<HttpResult> ComparableCompanyService::fetchComparableCompanies(int page, QString targetCode)
{
    return requestWhole(QStringLiteral("/comparable/list"),
                        Json{{"target_code", toStdString(targetCode)}, {"page", page}, {"page_size", kPageSize}});
}

// All four arguments are strings, so a swapped pair still compiles: the company to add comes
// first, the target it is compared with second.
QCoro::Task<HttpResult> ComparableCompanyService::addComparableCompany(QString stockCode, QString stockName,
                                                                       QString targetCode, QString targetName)
{
    return requestWhole(QStringLiteral("/comparable/add"),
                        Json{{"target_code", toStdString(targetCode)},
                             {"target_name", toStdString(targetName)},
                             {"stock_code", toStdString(stockCode)},
                             {"stock_name", toStdString(stockName)}});
}

QCoro::Task<HttpResult> ComparableCompanyService::deleteComparableCompany(QString id)
{
    // The double braces matter: they make an object with one key, where a single pair would make
    // an array of two strings.
    return requestWhole(QStringLiteral("/comparable/del"), Json{{"ids", toStdString(id)}});
}

QCoro::Task<HttpResult> ComparableCompanyService::resetComparableCompanies(QString targetCode)
{
    return requestWhole(QStringLiteral("/comparable/reset"), Json{{"target_code", toStdString(targetCode)}});
}

QCoro::Task<HttpResult> ComparableCompanyService::updateComparableChart(bool show, QString stockCode,
                                                                        QString targetCode)
{
    // The flag travels as a JSON boolean, not as 0 or 1.
    return requestWhole(QStringLiteral("/agent_output/update_comparable_chart"),
                        Json{{"target_code", toStdString(targetCode)},
                             {"stock_code", toStdString(stockCode)},
                             {"show_chart", show}});
}

QCoro::Task<HttpResult> ComparableCompanyService::searchCompanies(QString keywords)
{
    // The page is fixed at 1, so matches beyond the first kSearchPageSize cannot be reached
    // through this call.
    return requestWhole(QStringLiteral("/other_new/user_sub_search"),
                        Json{{"keywords", toStdString(keywords)}, {"page", 1}, {"page_size", kSearchPageSize}});
}

QCoro::Task<HttpResult> ComparableCompanyService::requestWhole(QString path, Json params)
{
    return requestEnvelope(m_request, std::move(path), std::move(params), kBadReplyMessage);
}

} // namespace tvr
