#pragma once

#include "common/json.h"


namespace tvr::feed {

// The feed card format's own reader; the others are common/json_readers.h.

// A text value decoded as JSON (when it parses), then an object or {}.
Json asDecodedMap(const Json &value);

} // namespace tvr::feed
