/*
 * Turns a response into a list of points with a previous close and a trade status. The payload is
 * found first, then the points are read from rows or maps, and only then is the previous close
 * settled, because it is checked against the points' own prices and changes.
 */
#include "domain/models/time_trend_series.h"

#include "domain/models/market_json_reader.h"

#include <cmath>

namespace tvr {

namespace {

// One of these keys is enough to take a nested object for the series itself.
bool looksLikeTimeTrend(const Json &map)
{
    return map.contains("timeZ") || map.contains("times") || map.contains("nodes") || map.contains("prevClosePrice");
}

// A missing value and one that does not decode to an array both give an empty array, so callers
// can loop without checks.
Json listOf(const Json &map, std::initializer_list<const char *> aliases)
{
    const Json *value = market::firstPresent(map, aliases);
    if (!value)
        return Json::array();
    Json decoded = market::decodeJsonValue(*value);
    return decoded.is_array() ? decoded : Json::array();
}

} // namespace

TimeTrendSeries TimeTrendSeries::fromResponse(Json value)
{
    const Json decoded = market::decodeJsonValue(std::move(value));
    if (decoded.is_object())
        return fromMap(decoded);
    return {};
}

TimeTrendSeries TimeTrendSeries::fromMap(const Json &map)
{
    using namespace market;
    // The nested series when there is one; the map itself is never copied.
    Json nested;
    // "data" may hold the nested series or the list of points. Only an object with a series key
    // replaces the map; an array leaves the map as payload, and its "data" is then read as items
    // below.
    if (const auto it = map.find("data"); it != map.end()) {
        nested = decodeJsonValue(*it);
        if (!nested.is_object() || !looksLikeTimeTrend(nested))
            nested = nullptr;
    }
    const Json &payload = nested.is_null() ? map : nested;

    const double given = seriesNumber(payload, {"prevClosePrice", "preclose_px", "previousClose"});
    const Json times = listOf(payload, {"timeZ", "times"});
    const Json items = listOf(payload, {"data", "list", "items"});
    const Json nodes = listOf(payload, {"nodes"});

    TimeTrendSeries series;
    if (!nodes.empty()) {
        for (const Json &node : nodes) {
            // Rows of two elements or fewer are skipped.
            if (node.is_array() && node.size() > 2)
                series.points.append(TimeTrendPoint::fromNode(node));
        }
    } else {
        static const Json null;
        for (size_t i = 0; i < items.size(); ++i) {
            // The index counts skipped items too, so later items keep their own times; items past
            // the end of `times` get null.
            if (items[i].is_object())
                series.points.append(TimeTrendPoint::fromMap(items[i], i < times.size() ? times[i] : null));
        }
    }
    series.previousClose = resolvePreviousClose(series.points, given);

    // The status may stand beside the nested series, so the outer map is tried when the payload
    // has none.
    const Json *status = firstPresent(payload, {"trade_status", "tradeStatus"});
    if (!status || status->is_null())
        status = firstPresent(map, {"trade_status", "tradeStatus"});
    series.tradeStatus = textValue(status);
    return series;
}

double TimeTrendSeries::derivePreviousClose(const QList<TimeTrendPoint> &points)
{
    for (const TimeTrendPoint &point : points) {
        if (!(point.price > 0))
            continue;
        // Price 10.5 with change 0.5 gives 10.
        if (point.change != 0 && point.price - point.change > 0)
            return point.price - point.change;
        const double p = point.changePercent;
        // Above -100 percent the divisor stays positive; price 11 at 10 percent gives 10. A point
        // that yields nothing passes the search on to the next.
        if (p != 0 && p / 100 > -1) {
            const double derived = point.price / (1 + p / 100);
            if (derived > 0)
                return derived;
        }
    }
    return 0;
}

double TimeTrendSeries::resolvePreviousClose(const QList<TimeTrendPoint> &points, double given)
{
    const double derived = derivePreviousClose(points);
    if (!(derived > 0))
        return given;
    if (!(given > 0))
        return derived;
    bool equalsOpening = false;
    for (const TimeTrendPoint &point : points) {
        if (point.price > 0) {
            // Only the first point with a positive price counts as the opening. Given 10.5,
            // opening 10.5 and derived 10, the result is 10.
            equalsOpening = std::abs(given - point.price) < 0.000001;
            break;
        }
    }
    // One part in ten thousand, but at least 0.01: derived 250 allows 0.025, derived 50 allows
    // 0.01.
    const double tolerance = std::max(std::abs(derived) * 0.0001, 0.01);
    if (equalsOpening || std::abs(given - derived) > tolerance)
        return derived;
    return given;
}

bool TimeTrendSeries::isSuspended() const
{
    return tradeStatus.toUpper() == QLatin1String("STOPT");
}

} // namespace tvr
