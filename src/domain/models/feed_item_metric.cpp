#include "domain/models/feed_item_metric.h"

#include "domain/models/feed_json_readers.h"

namespace tvr {

FeedItemMetric FeedItemMetric::fromJson(const Json &entry)
{
    const Json map = feed::asDecodedMap(entry);
    return {
        feed::asString(map, "key"),
        feed::asString(map, "label"),
        feed::valueAt(map, "value"),
        feed::asString(map, "display_value"),
    };
}

} // namespace tvr
