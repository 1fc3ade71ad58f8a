#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The comparable-company calls: POSTs whose whole envelope comes back; a reply
// that is not an object becomes the failure {"state": 0, "msg": "响应格式错误"}.
class ComparableCompanyService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kBadReplyMessage = QStringLiteral("响应格式错误");
    static constexpr int kPageSize = 50;
    static constexpr int kSearchPageSize = 6;

    // The API client's request.
    static RequestFunction defaultRequest();

    explicit ComparableCompanyService(RequestFunction request = defaultRequest());

    QCoro::Task<HttpResult> fetchComparableCompanies(int page, QString targetCode);
    QCoro::Task<HttpResult> addComparableCompany(QString stockCode, QString stockName, QString targetCode,
                                                 QString targetName);
    QCoro::Task<HttpResult> deleteComparableCompany(QString id);
    QCoro::Task<HttpResult> resetComparableCompanies(QString targetCode);
    QCoro::Task<HttpResult> updateComparableChart(bool show, QString stockCode, QString targetCode);
    // Six companies matching `keywords`.
    QCoro::Task<HttpResult> searchCompanies(QString keywords);

private:
    QCoro::Task<HttpResult> requestWhole(QString path, Json params);

    RequestFunction m_request;
};

} // namespace tvr
