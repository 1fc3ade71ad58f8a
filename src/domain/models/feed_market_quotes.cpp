/*
 * Builds the three quote groups by running the same tolerant list reader on each key, so a bad
 * group doesn't affect the others.
 */
#include "domain/models/feed_market_quotes.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

namespace {

QList<FeedMarketQuote> quoteList(const Json &map, const char *key)
{
    QList<FeedMarketQuote> quotes;
    const Json *list = market::firstPresent(map, {key});
    if (!list || !list->is_array())
        return quotes;
    for (const Json &entry : *list) {
        // An odd entry is skipped on its own; the rows after it are still read.
        if (!entry.is_object())
            continue;
        FeedMarketQuote quote = FeedMarketQuote::fromJson(entry);
        // Either a name or a code is enough to keep a row; it is dropped only when both are empty.
        if (!quote.name.isEmpty() || !quote.code.isEmpty())
            quotes.append(std::move(quote));
    }
    return quotes;
}

} // namespace

FeedMarketQuotes FeedMarketQuotes::fromJson(const Json &map)
{
    return {quoteList(map, "indices"), quoteList(map, "industries"), quoteList(map, "comparables")};
}

} // namespace tvr
