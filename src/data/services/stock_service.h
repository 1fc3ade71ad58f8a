#pragma once

#include "common/http_utils.h"
#include "data/services/envelope_request.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tvr {

// Builds the market-data calls. Every call is a POST whose whole envelope comes
// back as an envelope result holding an object; a reply of any other shape
// becomes a failure envelope.
class StockService
{
public:
    using RequestFunction = HttpRequestFunction;

    // The API client's request.
    static RequestFunction defaultRequest();

    static inline const QString &kBadReplyMessage = kBadEnvelopeMessage;

    explicit StockService(RequestFunction request = defaultRequest());

    QCoro::Task<HttpResult> searchStocks(QString keywords);
    QCoro::Task<HttpResult> fetchStockQuote(QString stockCode);
    QCoro::Task<HttpResult> bindUserStock(QString stockCode, QString stockName);
    QCoro::Task<HttpResult> fetchKline(QString code, QString type);
    QCoro::Task<HttpResult> fetchTimeTrend(QString code);
    QCoro::Task<HttpResult> fetchStockMarketSnapshot(QString code);

private:
    QCoro::Task<HttpResult> request(Json params, QString path);

    RequestFunction m_request;
};

} // namespace tvr
