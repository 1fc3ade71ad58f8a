#include "domain/models/feed_market_quote.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

FeedMarketQuote FeedMarketQuote::fromJson(const Json &map)
{
    FeedMarketQuote quote;
    quote.name = market::textValue(map, {"name"});
    quote.code = market::textValue(map, {"code"});
    quote.price = market::seriesNumber(map, {"price"});
    quote.changeRate = market::seriesNumber(map, {"change_rate", "changeRate"});
    return quote;
}

} // namespace tvr
