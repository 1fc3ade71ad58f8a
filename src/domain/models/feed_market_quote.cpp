#include "domain/models/feed_market_quote.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

FeedMarketQuote FeedMarketQuote::fromJson(const Json &map)
{
    FeedMarketQuote quote;
    quote.name = market::textValue(map, {"name"});
    quote.code = market::textValue(map, {"code"});
    // Text with thousands separators or a percent sign is read without them.
    quote.price = market::finiteNumber(market::firstPresent(map, {"price"}), u"%,").value_or(0);
    // The first alias that is not null: a null "change_rate" gives way to "changeRate".
    const Json *rate = market::firstPresent(map, {"change_rate"});
    if (!rate || rate->is_null())
        rate = market::firstPresent(map, {"changeRate"});
    quote.changeRate = market::finiteNumber(rate, u"%,").value_or(0);
    return quote;
}

} // namespace tvr
