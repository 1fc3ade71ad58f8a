#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// Where a feed card comes from.
struct FeedItemSource
{
    QString name;
    QString credibility;
    QString url;
    QString stockCode;
    QString stockName;

    static FeedItemSource fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const FeedItemSource &) const = default;
};

} // namespace tvr
