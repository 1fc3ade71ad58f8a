#include "data/repositories/stock_repository.h"

#include "common/http_result.h"
#include "data/services/stock_service.h"
#include "domain/models/market_json_reader.h"

namespace tvr {

namespace {

// A bare text entry reads as a name.
Json normalizeItem(const Json &value)
{
    if (value.is_string())
        return Json{{"stock_name", value}};
    return value;
}

} // namespace

StockRepository::StockRepository(std::shared_ptr<StockService> service)
    : m_service(std::move(service))
{
}

void StockRepository::throwIfFailed(const Json &reply, const QString &fallbackMessage)
{
    if (reply.is_object() && envelopeIsSuccess(reply))
        return;
    const Json *msg = market::firstPresent(reply, {"msg"});
    if (msg && !msg->is_null())
        throw StockException(jsonText(*msg, true));
    throw StockException(fallbackMessage);
}

Json StockRepository::responseData(const Json &reply)
{
    for (const char *key : {"data", "list", "rows"}) {
        const auto it = reply.find(key);
        if (it != reply.end() && !it->is_null())
            return market::decodeJsonValue(*it);
    }
    return market::decodeJsonValue(reply);
}

Json StockRepository::extractItems(const Json &value)
{
    const Json decoded = market::decodeJsonValue(value);
    if (decoded.is_array())
        return decoded;
    const Json map = market::asMap(decoded);
    for (const char *key : {"list", "rows", "items", "nodes", "data"}) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        const Json inner = market::decodeJsonValue(*it);
        if (inner.is_array())
            return inner;
        if (inner.is_object()) {
            Json found = extractItems(inner);
            if (!found.empty())
                return found;
        }
    }
    return Json::array();
}

QCoro::Task<QList<StockSearchItem>> StockRepository::searchStocks(QString keywords)
{
    const auto service = m_service;
    const Json reply = co_await service->searchStocks(std::move(keywords));
    throwIfFailed(reply, QStringLiteral("股票搜索失败"));
    QList<StockSearchItem> items;
    for (const Json &entry : extractItems(responseData(reply))) {
        const auto item = StockSearchItem::fromMap(market::asMap(normalizeItem(entry)));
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
    const Json reply = co_await service->fetchStockQuote(std::move(stockCode));
    throwIfFailed(reply, QStringLiteral("股票行情加载失败"));
    Json payload = responseData(reply);
    if (const Json items = extractItems(payload); !items.empty())
        payload = items.front();
    co_return StockQuote::fromMap(market::asMap(normalizeItem(payload)));
}

QCoro::Task<void> StockRepository::bindUserStock(StockSearchItem item)
{
    const auto service = m_service;
    const Json reply = co_await service->bindUserStock(item.stockCode, item.cleanName());
    throwIfFailed(reply, QStringLiteral("切换股票失败，请重试"));
}

QCoro::Task<QList<KlinePoint>> StockRepository::fetchKline(QString code, QString type)
{
    if (code.isEmpty())
        co_return QList<KlinePoint>{};
    const auto service = m_service;
    const Json reply = co_await service->fetchKline(std::move(code), std::move(type));
    throwIfFailed(reply, QStringLiteral("K线数据加载失败"));
    QList<KlinePoint> points;
    for (const Json &entry : extractItems(responseData(reply)))
        points.append(KlinePoint::fromValue(normalizeItem(entry)));
    co_return points;
}

QCoro::Task<TimeTrendSeries> StockRepository::fetchTimeTrend(QString code)
{
    if (code.isEmpty())
        co_return TimeTrendSeries{};
    const auto service = m_service;
    const Json reply = co_await service->fetchTimeTrend(std::move(code));
    throwIfFailed(reply, QStringLiteral("分时数据加载失败"));
    co_return TimeTrendSeries::fromResponse(responseData(reply));
}

QCoro::Task<std::optional<StockMarketSnapshot>> StockRepository::fetchStockMarketSnapshot(QString code)
{
    if (code.isEmpty())
        co_return std::nullopt;
    const auto service = m_service;
    const Json reply = co_await service->fetchStockMarketSnapshot(std::move(code));
    throwIfFailed(reply, QStringLiteral("股票行情加载失败"));
    co_return StockMarketSnapshot::fromMap(market::asMap(normalizeItem(responseData(reply))));
}

} // namespace tvr
