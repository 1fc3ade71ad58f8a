#pragma once

#include "domain/models/feed_market_quotes.h"

#include <QList>
#include <QString>

namespace tvr {

// The market board's three tabs, in the order they are shown.
enum class FeedMarketQuoteGroup { indices = 0, industries = 1, comparables = 2 };

inline constexpr FeedMarketQuoteGroup kFeedMarketQuoteGroups[] = {
    FeedMarketQuoteGroup::indices, FeedMarketQuoteGroup::industries, FeedMarketQuoteGroup::comparables};

// "指数", "行业", "可比公司".
QString feedMarketQuoteGroupLabel(FeedMarketQuoteGroup group);
// "indices", "industries", "comparables" (the view keys use it).
QString feedMarketQuoteGroupName(FeedMarketQuoteGroup group);
// The list of the same name.
const QList<FeedMarketQuote> &feedMarketQuotesOf(const FeedMarketQuotes &quotes, FeedMarketQuoteGroup group);

} // namespace tvr
