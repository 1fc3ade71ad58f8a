#pragma once

#include "common/json.h"
#include "domain/models/feed_market_quote.h"

#include <QList>

namespace tvr {

// The market board's three quote groups.
struct FeedMarketQuotes
{
    QList<FeedMarketQuote> indices;
    QList<FeedMarketQuote> industries;
    QList<FeedMarketQuote> comparables;

    // Never fails: a missing or odd group is empty, and rows without a name
    // and a code are left out.
    static FeedMarketQuotes fromJson(const Json &map);

    bool operator==(const FeedMarketQuotes &) const = default;
};

} // namespace tvr
