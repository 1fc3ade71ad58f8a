#pragma once

#include "common/json.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace tvr::special_card {

// Lenient readers of the special cards' free "data" maps. None throws: a wrong
// type reads as the default, so one odd field never hides a card.

// Null (or missing) gives ""; anything else its text form, trimmed.
// Containers read as "".
QString stringValue(const Json &value);
QString stringValue(const Json &map, const char *key);

// The first key whose stringValue is not empty; "" when none is.
QString firstString(const Json &map, std::initializer_list<const char *> keys);

// An object unchanged; anything else (JSON text included) an empty object.
Json mapValue(const Json &value);
Json mapValue(const Json &map, const char *key);

// An array unchanged; anything else an empty array.
Json listValue(const Json &value);
Json listValue(const Json &map, const char *key);

// Integers as they are, other numbers truncated toward zero, else the trimmed
// text parsed as an integer ("2.5" and "abc" give the fallback).
qint64 intValue(const Json &value, qint64 fallback = 0);

// Booleans as they are, numbers true unless 0, else the trimmed lower-cased
// text: "true"/"1" true, "false"/"0" false, anything else the fallback.
bool boolValue(const Json &value, bool fallback = false);

// Null gives nothing; otherwise boolValue with nothing in place of the fallback.
std::optional<bool> nullableBoolValue(const Json &value);

// True when the object holds `key`, whatever its value (null included).
bool hasKey(const Json &map, const char *key);

} // namespace tvr::special_card
