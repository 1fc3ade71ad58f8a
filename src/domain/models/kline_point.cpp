/*
 * Reads one K-line bar from either of two shapes, an array by position or an object by key names,
 * and yields the same struct for both.
 */
#include "domain/models/kline_point.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

KlinePoint KlinePoint::fromValue(const Json &value)
{
    if (value.is_array())
        return fromList(value);
    // A shared empty object gives both branches an lvalue, so `value` is passed on by reference
    // without a copy.
    static const Json empty = Json::object();
    return fromMap(value.is_object() ? value : empty);
}

KlinePoint KlinePoint::fromMap(const Json &map)
{
    using namespace market;
    KlinePoint point;
    point.day = textValue(map, {"tradingDay", "day", "date"});
    // In each pair the longer name is listed ahead of the short one.
    point.open = seriesNumber(map, {"openPrice", "open"});
    point.close = seriesNumber(map, {"newPrice", "close"});
    point.low = seriesNumber(map, {"lowPrice", "low"});
    point.high = seriesNumber(map, {"highPrice", "high"});
    point.volume = seriesNumber(map, {"turnoverVolume", "volume"});
    return point;
}

KlinePoint KlinePoint::fromList(const Json &list)
{
    using namespace market;
    const auto at = [&list](size_t i) { return elementAt(list, i); };
    KlinePoint point;
    point.day = textValue(at(0));
    // The positions differ from the struct's field order: ["D1", 10, 12, 9, 11, 500] gives open
    // 10, high 12, low 9, close 11 and volume 500.
    point.open = seriesNumber(at(1));
    point.high = seriesNumber(at(2));
    point.low = seriesNumber(at(3));
    point.close = seriesNumber(at(4));
    point.volume = seriesNumber(at(5));
    return point;
}

} // namespace tvr
