/*
 * Reads one card figure, accepting an object or JSON text that holds one.
 */
#include "domain/models/feed_item_metric.h"

#include "common/json_readers.h"
#include "domain/models/feed_json_readers.h"

namespace tvr {

FeedItemMetric FeedItemMetric::fromJson(const Json &entry)
{
    // Decoding comes first because the reads below look keys up in a map.
    const Json map = feed::asDecodedMap(entry);
    return {
        json::asString(map, "key"),
        json::asString(map, "label"),
        json::valueAt(map, "value"),
        json::asString(map, "display_value"),
    };
}

} // namespace tvr
