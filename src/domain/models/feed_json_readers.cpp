/*
 * Decodes JSON text before the map check, because a string by itself is not an object.
 */
#include "domain/models/feed_json_readers.h"

#include "domain/models/market_json_reader.h"

namespace tvr::feed {

Json asDecodedMap(const Json &value)
{
    return market::asMap(market::decodeJsonValue(value));
}

} // namespace tvr::feed
