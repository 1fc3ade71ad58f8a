/*
 * Converts the four user flags to and from JSON; a flag that is missing on reading becomes false,
 * while writing puts out all four.
 */
#include "domain/models/feed_item_user_state.h"

#include "common/json_readers.h"


namespace tvr {

FeedItemUserState FeedItemUserState::fromJson(const Json &map)
{
    // Four bools filled by position: moving a line would silently exchange two flags.
    return {
        json::asBool(json::valueAt(map, "is_read"), false),
        json::asBool(json::valueAt(map, "is_favorite"), false),
        json::asBool(json::valueAt(map, "is_dismissed"), false),
        json::asBool(json::valueAt(map, "is_later"), false),
    };
}

Json FeedItemUserState::toJson() const
{
    Json json = Json::object();
    json["is_read"] = isRead;
    json["is_favorite"] = isFavorite;
    json["is_dismissed"] = isDismissed;
    json["is_later"] = isLater;
    return json;
}

} // namespace tvr
