/*
 * Builds one point of a price series from either a keyed map or a positional row. Both ways format
 * the time into a label and pass the change percent through the same normalisation, so points from
 * the two forms can be compared.
 */
#include "domain/models/time_trend_point.h"

#include "domain/models/market_json_reader.h"

#include <cmath>

namespace tvr {

// The time comes as its own argument because the caller pairs it with the map by position.
TimeTrendPoint TimeTrendPoint::fromMap(const Json &map, const Json &time)
{
    using namespace market;
    TimeTrendPoint point;
    point.rawTime = textValue(&time);
    point.label = formatTime(point.rawTime);
    point.price = seriesNumber(map, {"newPrice", "price"});
    point.avgPrice = seriesNumber(map, {"avgPrice", "avg_price"});
    point.change = seriesNumber(map, {"change", "chg"});
    point.changePercent = normalizeChangePercent(firstPresent(map, {"changePCT", "percent", "change_pct"}));
    point.volume = seriesNumber(map, {"turnoverVolumeMinute", "volume", "amount"});
    return point;
}

TimeTrendPoint TimeTrendPoint::fromNode(const Json &node)
{
    using namespace market;
    const auto at = [&node](size_t i) { return elementAt(node, i); };
    TimeTrendPoint point;
    point.rawTime = textValue(at(0));
    point.label = formatTime(point.rawTime);
    point.price = seriesNumber(at(1));
    point.avgPrice = seriesNumber(at(2));
    point.volume = seriesNumber(at(3));
    point.change = seriesNumber(at(4));
    point.changePercent = normalizeChangePercent(at(5));
    return point;
}

QString TimeTrendPoint::formatTime(const QString &text)
{
    // Colons are dropped only for the length test: "9:30" leaves three characters and comes back
    // trimmed but otherwise unchanged.
    const QString trimmed = text.trimmed();
    QString digits = trimmed;
    digits.remove(QLatin1Char(':'));
    if (digits.size() == 4)
        return digits.left(2) + QLatin1Char(':') + digits.right(2);
    return trimmed;
}

double TimeTrendPoint::normalizeChangePercent(const Json *value)
{
    const double number = market::seriesNumber(value);
    // 0.015 becomes 1.5 and -0.5 becomes -50; the limit itself counts as a fraction, so 1 gives
    // 100, while 2.3 stays.
    return std::abs(number) <= 1 ? number * 100 : number;
}

} // namespace tvr
