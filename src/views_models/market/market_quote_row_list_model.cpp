/*
 * Converts a market quote into a row of ready-made texts and exposes such rows to QML by role.
 * from() does the formatting once, when the row is built, so itemData() only hands out stored
 * values.
 */
#include "views_models/market/market_quote_row_list_model.h"

#include "views_models/market/market_board_format.h"

namespace tvr {

MarketQuoteRowData MarketQuoteRowData::from(const FeedMarketQuote &quote)
{
    MarketQuoteRowData row;
    row.name = quote.name.isEmpty() ? quote.code : quote.name;
    row.priceText = formatMarketPrice(quote.price);
    row.rateText = formatMarketRate(quote.changeRate);
    // Kept unrounded, unlike the text and direction: a rate of 0.004 stays 0.004 here while the
    // row reads "0.00%" with direction 0.
    row.changeRate = quote.changeRate;
    row.direction = marketChangeDirection(quote.changeRate);
    return row;
}

QHash<int, QByteArray> MarketQuoteRowListModel::roleNames() const
{
    // Delegates refer to these names, so renaming one breaks the QML that uses it. A new role
    // needs an entry here and a case in itemData().
    return {{NameRole, "name"},
            {PriceTextRole, "priceText"},
            {RateTextRole, "rateText"},
            {ChangeRateRole, "changeRate"},
            {DirectionRole, "direction"}};
}

QVariant MarketQuoteRowListModel::itemData(const MarketQuoteRowData &row, int role) const
{
    switch (role) {
    case NameRole:
        return row.name;
    case PriceTextRole:
        return row.priceText;
    case RateTextRole:
        return row.rateText;
    case ChangeRateRole:
        return row.changeRate;
    case DirectionRole:
        return row.direction;
    default:
        return {};
    }
}

} // namespace tvr
