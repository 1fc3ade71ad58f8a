#pragma once

#include "common/http_result.h"
#include "common/json.h"
#include "data/repositories/stock_exception.h"
#include "domain/models/kline_point.h"
#include "domain/models/stock_market_snapshot.h"
#include "domain/models/stock_quote.h"
#include "domain/models/stock_search_item.h"
#include "domain/models/time_trend_series.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace tvr {

class StockService;

// Tests the market-data replies, digs the payload out of their loose shapes and
// builds the models; failures throw StockException. Holds no state but its
// service, so any number of calls may run at once.
class StockRepository
{
public:
    explicit StockRepository(std::shared_ptr<StockService> service);

    QCoro::Task<QList<StockSearchItem>> searchStocks(QString keywords);
    // Nothing, without a request, for an empty code.
    QCoro::Task<std::optional<StockQuote>> fetchStockQuote(QString stockCode);
    // Sends the code and the clean name.
    QCoro::Task<void> bindUserStock(StockSearchItem item);
    QCoro::Task<QList<KlinePoint>> fetchKline(QString code, QString type);
    QCoro::Task<TimeTrendSeries> fetchTimeTrend(QString code);
    QCoro::Task<std::optional<StockMarketSnapshot>> fetchStockMarketSnapshot(QString code);

    // Reply readers, public for the readers' tests.
    // Throws unless the result passed the shared success test; a blank or
    // missing "msg" falls back to `fallbackMessage`.
    static void throwIfFailed(const HttpResult &result, const QString &fallbackMessage);
    // The payload of a reply, moved out of it (JSON text decoded).
    static Json responseData(Json reply);
    // The first list found under the usual keys, however deep; each level is
    // decoded in place and visited once, never copied.
    static Json extractItems(Json value);

private:
    std::shared_ptr<StockService> m_service;
};

} // namespace tvr
