#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// The call that loads a feed card's detail, as the card names it.
struct FeedItemDetail
{
    QString schemaVersion;
    QString endpoint;
    QString method;
    Json params = Json::object();

    static FeedItemDetail fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const FeedItemDetail &) const = default;
};

} // namespace tvr
