/*
 * Reads a light quote from a JSON map, trying several spellings of each key, and keeps the values
 * as text that the two getters interpret on each call.
 */
#include "domain/models/stock_quote.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

std::optional<StockQuote> StockQuote::fromMap(const Json &map)
{
    StockQuote quote;
    quote.price = market::numericText(map, {"price", "current_price"});
    quote.changePct = market::numericText(map, {"change_pct", "changePercent", "pct_chg"});
    quote.tradeStatus = market::textValue(
        map, {"trade_status", "tradeStatus", "status_name", "statusName", "trade_status_name", "tradeStatusName"});
    // Not stored: it only counts in the test below, so a payload with just a change amount still
    // gives a quote, with empty fields.
    const QString changeAmount =
        market::numericText(map, {"change", "px_change", "price_change", "change_amount", "changeAmount"});
    if (quote.price.isEmpty() && changeAmount.isEmpty() && quote.changePct.isEmpty() && quote.tradeStatus.isEmpty())
        return std::nullopt;
    return quote;
}

double StockQuote::changePctValue() const
{
    return market::snapshotNumber(changePct);
}

bool StockQuote::isSuspended() const
{
    // Trimmed and upper-cased, " stopt " matches too; the Chinese word may stand anywhere in the
    // status.
    const QString status = tradeStatus.trimmed().toUpper();
    return status == QLatin1String("STOPT") || status == QLatin1String("SUSPENDED")
        || tradeStatus.contains(QStringLiteral("停牌"));
}

} // namespace tvr
