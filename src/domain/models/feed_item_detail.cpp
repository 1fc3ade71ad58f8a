/*
 * Converts the description of a detail call to and from JSON, keeping its parameters as a JSON map
 * instead of separate fields.
 */
#include "domain/models/feed_item_detail.h"

#include "common/json_readers.h"
#include "domain/models/market_json_reader.h"

namespace tvr {

FeedItemDetail FeedItemDetail::fromJson(const Json &map)
{
    // Filled by position, in the order the struct declares: three texts, then the parameter map.
    return {
        json::asString(map, "schema_version"),
        json::asString(map, "endpoint"),
        json::asString(map, "method"),
        market::asMap(json::valueAt(map, "params")),
    };
}

Json FeedItemDetail::toJson() const
{
    Json json = Json::object();
    json["schema_version"] = toStdString(schemaVersion);
    json["endpoint"] = toStdString(endpoint);
    json["method"] = toStdString(method);
    json["params"] = params;
    return json;
}

} // namespace tvr
