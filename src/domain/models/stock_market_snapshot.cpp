/*
 * Builds a stock quote from a server map and answers simple questions about it. Each field is read
 * under several key spellings, and prices stay texts that are turned into numbers only when they
 * are compared. The order book sides become labelled levels that also receive the previous close.
 * The source map is kept as well, so that values without a field of their own can still be looked
 * up by key.
 */
#include "domain/models/stock_market_snapshot.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

namespace {

QString levelName(int n)
{
    static const QString names[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                    QStringLiteral("四"), QStringLiteral("五")};
    // The range test protects the array index; other numbers are written in digits.
    return n >= 1 && n <= 5 ? names[n - 1] : QString::number(n);
}

// Entries that are not maps are dropped before the levels are numbered, so a
// stray placeholder never yields labels outside 一…五.
QList<OrderBookLevel> levels(const Json *value, bool askSide, const QString &previousClose)
{
    QList<OrderBookLevel> result;
    if (!value || !value->is_array())
        return result;
    // Counts accepted entries, not array indexes: in [null, A, B] on the ask side, A is still "卖五"
    // and B "卖四".
    int position = 0;
    for (const Json &entry : *value) {
        if (!entry.is_object())
            continue;
        // Five levels a side at most. A sixth ask would otherwise be labelled "卖0" and a sixth bid
        // "买6".
        if (position == 5)
            break;
        // The sides are numbered in opposite directions: asks run from "卖五" down to "卖一", bids
        // from "买一" up to "买五".
        const QString label = askSide ? QStringLiteral("卖") + levelName(5 - position)
                                      : QStringLiteral("买") + levelName(position + 1);
        result.append(OrderBookLevel::fromMap(entry, label, previousClose));
        ++position;
    }
    return result;
}

} // namespace

StockMarketSnapshot StockMarketSnapshot::fromMap(const Json &map)
{
    using market::numericText;
    using market::textValue;
    StockMarketSnapshot s;
    s.code = textValue(map, {"prod_code", "stock_code", "code"});
    s.name = textValue(map, {"prod_name", "stock_name", "name"});
    s.lastPrice = numericText(map, {"last_px", "price", "newPrice"});
    s.change = numericText(map, {"px_change", "change"});
    s.changeRate = numericText(map, {"px_change_rate", "change_pct", "changePCT"});
    s.open = numericText(map, {"open_px", "openPrice"});
    s.previousClose = numericText(map, {"preclose_px", "preClose"});
    s.high = numericText(map, {"high_px", "highPrice"});
    s.low = numericText(map, {"low_px", "lowPrice"});
    s.turnoverRatio = numericText(map, {"turnover_ratio", "turnoverRate"});
    s.peRate = numericText(map, {"pe_rate", "peRate"});
    s.pbRate = numericText(map, {"dyn_pb_rate", "pbRate"});
    s.volume = numericText(map, {"business_amount", "turnoverVolume", "volume"});
    s.amount = numericText(map, {"business_balance", "turnoverValue", "amount"});
    s.amplitude = numericText(map, {"amplitude"});
    s.circulationAmount = numericText(map, {"circulation_amount"});
    s.totalShares = numericText(map, {"total_shares"});
    s.circulationValue = numericText(map, {"circulation_value"});
    s.marketValue = numericText(map, {"market_value"});
    s.tradeStatus = textValue(map, {"trade_status", "tradeStatus"});
    // The previous close must already be set at this point, because both sides pass it on to their
    // levels.
    s.asks = levels(market::firstPresent(map, {"offer_grp", "offers", "sell"}), true, s.previousClose);
    s.bids = levels(market::firstPresent(map, {"bid_grp", "bids", "buy"}), false, s.previousClose);
    s.raw = market::asMap(map);
    return s;
}

QString StockMarketSnapshot::rawText(std::initializer_list<const char *> keys) const
{
    for (const char *key : keys) {
        const auto it = raw.find(key);
        if (it == raw.end())
            continue;
        // A key whose value gives no numeric text is skipped, so a later spelling can still
        // answer.
        if (const QString text = market::numericText(&*it); !text.isEmpty())
            return text;
    }
    return {};
}

double StockMarketSnapshot::lastPriceValue() const
{
    return market::snapshotNumber(lastPrice);
}

double StockMarketSnapshot::previousCloseValue() const
{
    return market::snapshotNumber(previousClose);
}

bool StockMarketSnapshot::isSuspended() const
{
    // The status is matched whole, in any case.
    return tradeStatus.toUpper() == QLatin1String("STOPT");
}

bool StockMarketSnapshot::isRising() const
{
    const double last = lastPriceValue();
    const double previous = previousCloseValue();
    // Both prices must be above 0 for a direction: 10.5 against 10 is rising, while equal prices
    // are neither rising nor falling.
    return last > 0 && previous > 0 && last > previous;
}

bool StockMarketSnapshot::isFalling() const
{
    const double last = lastPriceValue();
    const double previous = previousCloseValue();
    // Without the test on the last price, a price of 0 against a previous close of 10 would count
    // as a fall.
    return last > 0 && previous > 0 && last < previous;
}

} // namespace tvr
