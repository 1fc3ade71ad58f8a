/*
 * Maps each stock query, and the call that binds a stock, to a fixed path and a small JSON object.
 * Every one of them ends in request(), which adds the stored request function and calls
 * requestEnvelope. Arguments are not checked on the way, so an empty code or name is sent as it
 * is.
 */
#include "data/services/stock_service.h"

namespace tvr {

StockService::StockService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

QCoro::Task<HttpResult> StockService::searchStocks(QString keywords)
{
    // Always the first page of 10, so further matches need a narrower keyword.
    return request(Json{{"keywords", toStdString(keywords)}, {"page", 1}, {"page_size", 10}},
                   QStringLiteral("/other_new/user_sub_search"));
}

QCoro::Task<HttpResult> StockService::fetchStockQuote(QString stockCode)
{
    return request(Json{{"stock_code", toStdString(stockCode)}}, QStringLiteral("/market/get_trend_and_quotes"));
}

QCoro::Task<HttpResult> StockService::bindUserStock(QString stockCode, QString stockName)
{
    return request(Json{{"stock_code", toStdString(stockCode)}, {"stock_name", toStdString(stockName)}},
                   QStringLiteral("/set_api/set_bind_company"));
}

QCoro::Task<HttpResult> StockService::fetchKline(QString code, QString type)
{
    // The quote paths take the stock under "code", where fetchStockQuote and bindUserStock send
    // "stock_code".
    return request(Json{{"code", toStdString(code)}, {"type", toStdString(type)}, {"complex_type", "before"}},
                   QStringLiteral("/quote/kline"));
}

QCoro::Task<HttpResult> StockService::fetchTimeTrend(QString code)
{
    return request(Json{{"code", toStdString(code)}}, QStringLiteral("/quote/time_trend"));
}

QCoro::Task<HttpResult> StockService::fetchStockMarketSnapshot(QString code)
{
    return request(Json{{"code", toStdString(code)}}, QStringLiteral("/quote/get_stock_data"));
}

QCoro::Task<HttpResult> StockService::request(Json params, QString path)
{
    return requestEnvelope(m_request, std::move(path), std::move(params));
}

StockService::RequestFunction StockService::defaultRequest()
{
    return apiRequestFunction();
}

} // namespace tvr
