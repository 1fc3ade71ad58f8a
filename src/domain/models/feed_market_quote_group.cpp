/*
 * Maps a market board group to its label, its key name and its quote list. A new group needs a
 * case in all three switches.
 */
#include "domain/models/feed_market_quote_group.h"

namespace tvr {

QString feedMarketQuoteGroupLabel(FeedMarketQuoteGroup group)
{
    switch (group) {
    case FeedMarketQuoteGroup::indices:
        return QStringLiteral("指数");
    case FeedMarketQuoteGroup::industries:
        return QStringLiteral("行业");
    case FeedMarketQuoteGroup::comparables:
        return QStringLiteral("可比公司");
    }
    // Reached only by a value outside the enumerators, such as 3 cast to the enum; the result is
    // then an empty string.
    return {};
}

QString feedMarketQuoteGroupName(FeedMarketQuoteGroup group)
{
    switch (group) {
    case FeedMarketQuoteGroup::indices:
        return QStringLiteral("indices");
    case FeedMarketQuoteGroup::industries:
        return QStringLiteral("industries");
    case FeedMarketQuoteGroup::comparables:
        return QStringLiteral("comparables");
    }
    return {};
}

// The result refers into `quotes`, so that object must outlive it; don't pass a temporary and keep
// the reference.
const QList<FeedMarketQuote> &feedMarketQuotesOf(const FeedMarketQuotes &quotes, FeedMarketQuoteGroup group)
{
    switch (group) {
    case FeedMarketQuoteGroup::industries:
        return quotes.industries;
    case FeedMarketQuoteGroup::comparables:
        return quotes.comparables;
    // Leaves the switch to share the return below with unknown values, since a reference must
    // always be returned.
    case FeedMarketQuoteGroup::indices:
        break;
    }
    return quotes.indices;
}

} // namespace tvr
