#pragma once

#include "common/http_result.h"
#include "data/repositories/stock_exception.h"
#include "domain/models/comparable_company_list_result.h"
#include "domain/models/stock_search_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

class ComparableCompanyService;

// Turns the comparable-company replies into models and user messages. The
// four mutations give the message to show when the server refused, nothing on
// success. Holds no state but its service.
class ComparableCompanyRepository
{
public:
    static inline const QString kOperationFailed = QStringLiteral("操作失败");
    static inline const QString kListFailed = QStringLiteral("可比公司加载失败，请稍后重试");

    explicit ComparableCompanyRepository(std::shared_ptr<ComparableCompanyService> service);

    // Throws StockException when the reply failed: a failed reply is not an
    // empty pool.
    QCoro::Task<ComparableCompanyListResult> fetchComparableCompanies(int page, QString targetCode);
    // Sends the item's code and clean name.
    QCoro::Task<std::optional<QString>> addComparableCompany(StockSearchItem item, QString targetCode,
                                                             QString targetName);
    QCoro::Task<std::optional<QString>> deleteComparableCompany(QString id);
    QCoro::Task<std::optional<QString>> resetComparableCompanies(QString targetCode);
    QCoro::Task<std::optional<QString>> updateComparableChart(bool show, QString stockCode, QString targetCode);
    // Results with a stock code, in server order; throws StockException on a failed reply.
    QCoro::Task<QList<StockSearchItem>> searchCompanies(QString keywords);

    // Nothing for a success; else the reply's message, or "操作失败" when blank.
    static std::optional<QString> messageIfFailed(const HttpResult &result);
    // The search reply's data read as companies with a code.
    static QList<StockSearchItem> readSearchResults(const Json &data);

private:
    std::shared_ptr<ComparableCompanyService> m_service;
};

} // namespace tvr
