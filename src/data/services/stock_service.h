#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tvr {

// Builds the market-data calls. Every call is a POST whose whole envelope comes
// back as an object; a reply of any other shape becomes a failure envelope.
class StockService
{
public:
    using RequestFunction = HttpRequestFunction;

    // The API client's request.
    static RequestFunction defaultRequest();

    explicit StockService(RequestFunction request = defaultRequest());

    QCoro::Task<Json> searchStocks(QString keywords);
    QCoro::Task<Json> fetchStockQuote(QString stockCode);
    QCoro::Task<Json> bindUserStock(QString stockCode, QString stockName);
    QCoro::Task<Json> fetchKline(QString code, QString type);
    QCoro::Task<Json> fetchTimeTrend(QString code);
    QCoro::Task<Json> fetchStockMarketSnapshot(QString code);

private:
    QCoro::Task<Json> request(Json params, QString path);

    RequestFunction m_request;
};

} // namespace tvr
