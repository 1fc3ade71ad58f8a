#pragma once

#include "common/json.h"

namespace tvr {

// The signed-in user's flags on a feed card.
struct FeedItemUserState
{
    bool isRead = false;
    bool isFavorite = false;
    bool isDismissed = false;
    bool isLater = false;

    static FeedItemUserState fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const FeedItemUserState &) const = default;
};

} // namespace tvr
