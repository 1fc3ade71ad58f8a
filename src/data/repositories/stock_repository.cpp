/*
 * Turns market-data replies of varying shapes into models. Each request's result goes through
 * throwIfFailed first; the fetches then let responseData take the payload out, and the readers of
 * lists go on to extractItems, which looks for an array inside nested objects. Payloads are moved
 * from step to step, so a value must not be read after it has been handed on.
 */
#include "data/repositories/stock_repository.h"

#include "common/http_result.h"
#include "data/services/stock_service.h"
#include "domain/models/market_json_reader.h"

namespace tvr {

namespace {

// The list extractItems returns, inside `value`; nullptr for none.
Json *findItems(Json &value)
{
    // A level may be JSON text, so it is decoded in place before its type is tested.
    value = market::decodeJsonValue(std::move(value));
    if (value.is_array())
        return &value;
    if (!value.is_object())
        return nullptr;
    // The order is the priority when several keys hold a list.
    for (const char *key : {"list", "rows", "items", "nodes", "data"}) {
        const auto it = value.find(key);
        if (it == value.end())
            continue;
        Json &inner = *it;
        inner = market::decodeJsonValue(std::move(inner));
        // A direct array wins even when it is empty: {"list": [], "rows": [1]} gives the empty
        // list.
        if (inner.is_array())
            return &inner;
        if (inner.is_object()) {
            Json *found = findItems(inner);
            // An empty list inside a nested object does not end the search: {"list": {"rows": []},
            // "items": [1]} goes on to "items".
            if (found && !found->empty())
                return found;
        }
    }
    return nullptr;
}

// A bare text entry reads as a name.
Json normalizeItem(Json value)
{
    // The text "ABC" becomes {"stock_name": "ABC"}, so the models can read it like any other row.
    if (value.is_string())
        return Json{{"stock_name", std::move(value)}};
    return value;
}

} // namespace

StockRepository::StockRepository(std::shared_ptr<StockService> service)
    : m_service(std::move(service))
{
}

void StockRepository::throwIfFailed(const HttpResult &result, const QString &fallbackMessage)
{
    if (!result.isSuccess())
        throw StockException(result, fallbackMessage);
}

Json StockRepository::responseData(Json reply)
{
    if (reply.is_object()) {
        // Null counts as missing: {"data": null, "rows": [...]} gives the rows. If no key has a
        // value, the reply itself is the payload.
        for (const char *key : {"data", "list", "rows"}) {
            const auto it = reply.find(key);
            if (it != reply.end() && !it->is_null())
                return market::decodeJsonValue(std::move(*it));
        }
    }
    return market::decodeJsonValue(std::move(reply));
}

Json StockRepository::extractItems(Json value)
{
    Json *found = findItems(value);
    // `found` points into the parameter `value`, so the list has to be moved out before the
    // function returns.
    return found ? std::move(*found) : Json::array();
}

QCoro::Task<QList<StockSearchItem>> StockRepository::searchStocks(QString keywords)
{
    // The local copy keeps the service alive across the suspension, whatever happens to the
    // repository. The other requests do the same.
    const auto service = m_service;
    HttpResult result = co_await service->searchStocks(std::move(keywords));
    throwIfFailed(result, QStringLiteral("股票搜索失败"));
    QList<StockSearchItem> items;
    for (Json &entry : extractItems(responseData(std::move(result).takeValue()))) {
        const auto item = StockSearchItem::fromMap(market::asMap(normalizeItem(std::move(entry))));
        // An entry without a stock code is left out of the results.
        if (item && !item->stockCode.isEmpty())
            items.append(*item);
    }
    co_return items;
}

QCoro::Task<std::optional<StockQuote>> StockRepository::fetchStockQuote(QString stockCode)
{
    if (stockCode.isEmpty())
        co_return std::nullopt;
    const auto service = m_service;
    HttpResult result = co_await service->fetchStockQuote(std::move(stockCode));
    throwIfFailed(result, QStringLiteral("股票行情加载失败"));
    // If the payload holds a list, its first row is the quote: [q1, q2] is read as q1.
    Json payload = responseData(std::move(result).takeValue());
    // The search runs on a copy: without a list the payload itself is the quote.
    if (Json items = extractItems(payload); !items.empty())
        payload = std::move(items.front());
    co_return StockQuote::fromMap(market::asMap(normalizeItem(std::move(payload))));
}

QCoro::Task<void> StockRepository::bindUserStock(StockSearchItem item)
{
    const auto service = m_service;
    const QString code = item.stockCode;
    const QString name = item.cleanName();
    const HttpResult result = co_await service->bindUserStock(code, name);
    throwIfFailed(result, QStringLiteral("切换股票失败，请重试"));
}

QCoro::Task<QList<KlinePoint>> StockRepository::fetchKline(QString code, QString type)
{
    // An empty code gives an empty list without a request.
    if (code.isEmpty())
        co_return QList<KlinePoint>{};
    const auto service = m_service;
    HttpResult result = co_await service->fetchKline(std::move(code), std::move(type));
    throwIfFailed(result, QStringLiteral("K线数据加载失败"));
    QList<KlinePoint> points;
    // Each entry adds a point; unlike in the stock search, none is filtered out here.
    for (Json &entry : extractItems(responseData(std::move(result).takeValue())))
        points.append(KlinePoint::fromValue(normalizeItem(std::move(entry))));
    co_return points;
}

QCoro::Task<TimeTrendSeries> StockRepository::fetchTimeTrend(QString code)
{
    if (code.isEmpty())
        co_return TimeTrendSeries{};
    const auto service = m_service;
    HttpResult result = co_await service->fetchTimeTrend(std::move(code));
    throwIfFailed(result, QStringLiteral("分时数据加载失败"));
    co_return TimeTrendSeries::fromResponse(responseData(std::move(result).takeValue()));
}

QCoro::Task<std::optional<StockMarketSnapshot>> StockRepository::fetchStockMarketSnapshot(QString code)
{
    if (code.isEmpty())
        co_return std::nullopt;
    const auto service = m_service;
    HttpResult result = co_await service->fetchStockMarketSnapshot(std::move(code));
    throwIfFailed(result, QStringLiteral("股票行情加载失败"));
    // No list is searched for here, unlike in fetchStockQuote: the payload itself is read as the
    // snapshot.
    co_return StockMarketSnapshot::fromMap(market::asMap(normalizeItem(responseData(std::move(result).takeValue()))));
}

} // namespace tvr
