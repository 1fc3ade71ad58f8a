/*
 * Fetches one page of news flashes: the caller chooses the page and the stock code, and the other
 * parameters are fixed here. The reply is passed on without a shape check, so the caller has to
 * tell a payload from an envelope.
 */
#include "data/services/financial_telegraph_service.h"

namespace tvr {

FinancialTelegraphService::FinancialTelegraphService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> FinancialTelegraphService::fetchItems(int page, QString stockCode)
{
    HttpRequest outgoing;
    outgoing.url = kPath;
    outgoing.method = QStringLiteral("post");
    outgoing.returnWhole = false;
    // The order the server expects them in.
    Json params = Json::object();
    params["stock_code"] = toStdString(stockCode);
    params["page"] = page;
    params["page_size"] = kPageSize;
    params["tid"] = -2;
    params["zf_type"] = "0";
    params["important"] = 0;
    params["version"] = "v4";
    outgoing.params = std::move(params);
    // Copied so the call survives its owner.
    const RequestFunction send = m_request;
    QCoro::Task<HttpResult> pending = send(std::move(outgoing));
    co_return co_await std::move(pending);
}

} // namespace tvr
