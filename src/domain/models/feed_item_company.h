#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// The listed company a feed card is about.
struct FeedItemCompany
{
    QString stockCode;
    QString stockName;
    QString companyName;
    QString exchange;
    QString displayCode;

    static FeedItemCompany fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const FeedItemCompany &) const = default;
};

} // namespace tvr
