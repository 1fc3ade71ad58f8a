#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One quote row of the feed's market board.
struct FeedMarketQuote
{
    QString name;
    QString code;
    double price = 0;
    // In percent.
    double changeRate = 0;

    // Numbers may arrive as numbers or as text; anything unreadable is 0.
    static FeedMarketQuote fromJson(const Json &map);

    bool operator==(const FeedMarketQuote &) const = default;
};

} // namespace tvr
