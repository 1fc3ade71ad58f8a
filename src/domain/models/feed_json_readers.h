#pragma once

#include "common/json.h"

#include <QString>

#include <initializer_list>

namespace tvr::feed {

// Lenient readers of the feed card format. A card never fails to read: wrong
// types fall back to defaults so one odd field cannot hide a whole card.

// The value under `key`, or null when `map` is not an object or lacks it.
const Json &valueAt(const Json &map, const char *key);

// Null and containers give "", anything else its text form; not trimmed.
QString asString(const Json &value);
QString asString(const Json &map, const char *key);

// Null gives `fallback`; a number is true unless 0; text "true"/"1" and
// "false"/"0" (any case, not trimmed), anything else `fallback`.
bool asBool(const Json &value, bool fallback);

// Integers as they are, other numbers truncated toward zero, text parsed as an
// integer; values beyond 64 bits saturate, anything else gives 0.
qint64 asInt(const Json &value);

// A text value decoded as JSON (when it parses), then an object or {}.
Json asDecodedMap(const Json &value);

// The first candidate that is not empty once trimmed, trimmed; "" when none.
QString firstNonEmptyText(std::initializer_list<QString> candidates);

} // namespace tvr::feed
