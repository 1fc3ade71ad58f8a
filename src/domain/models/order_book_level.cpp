/*
 * Builds one order book row from a JSON map, with the price's direction measured against the
 * previous close. Price and volume go through the shared market readers first, and the direction
 * is then derived from the price text already stored, not from the map.
 */
#include "domain/models/order_book_level.h"

#include "domain/models/market_json_reader.h"

#include <cmath>

namespace tvr {

OrderBookLevel OrderBookLevel::fromMap(const Json &map, const QString &label, const QString &previousClose)
{
    OrderBookLevel level;
    level.label = label;
    level.price = market::numericText(map, {"price", "px"});
    level.volume = formatVolume(market::firstPresent(map, {"amount", "volume"}));
    const double price = market::snapshotNumber(level.price);
    const double reference = market::snapshotNumber(previousClose);
    // Zero stands for no usable price on either side, so such a level stays neutral instead of
    // counting as a rise or fall.
    if (level.price == QLatin1String("--") || price == 0 || reference == 0)
        level.direction = 0;
    else
        level.direction = price > reference ? 1 : (price < reference ? -1 : 0);
    return level;
}

QString OrderBookLevel::formatVolume(const Json *value)
{
    const QString text = market::numericText(value);
    if (text.isEmpty() || text == QLatin1String("--"))
        return QStringLiteral("--");
    const std::optional<double> shares = market::finiteNumber(text);
    if (!shares)
        return text;
    // std::round rounds halves away from zero; + 0.0 turns -0 into 0.
    return QString::number(std::round(*shares / 100) + 0.0, 'f', 0);
}

} // namespace tvr
