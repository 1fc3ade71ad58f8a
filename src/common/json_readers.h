#pragma once

#include "common/json.h"

#include <QString>

#include <initializer_list>

// The lenient readers every decoder of the platform's replies shares. They
// never throw: a missing key, a null, a wrong kind or unreadable text gives
// the caller's default, so one odd field cannot hide a whole record. Readers
// with a feature's own rules (the chat's "yes" flags, the workbench's text of
// containers) build on these.
namespace tvr::json {

// The value under `key`, or null when `map` is not an object or lacks it.
const Json &valueAt(const Json &map, const char *key);

// The value under the first of `keys` that is present and not null; null when none.
const Json &firstPresent(const Json &map, std::initializer_list<const char *> keys);

// Null and containers give "", anything else its text form; not trimmed.
QString asString(const Json &value);
QString asString(const Json &map, const char *key);

// Null gives `fallback`; a number is true unless 0; text "true"/"1" and
// "false"/"0" (any case, not trimmed), anything else `fallback`.
bool asBool(const Json &value, bool fallback);

// Integers as they are, other numbers truncated toward zero, text parsed as an
// integer (blanks around allowed); values beyond 64 bits saturate, anything
// else gives 0.
qint64 asInt(const Json &value);

// An optional sign and ASCII digits only, nothing around them: "12abc", "1.5",
// " 7" and "" are not, so a caller can tell them from a real 0.
bool isDecimalInteger(const QString &text);

// The first candidate that is not empty once trimmed, trimmed; "" when none.
QString firstNonEmptyText(std::initializer_list<QString> candidates);

// The text of the first of `keys` that is not empty once trimmed, trimmed;
// else `fallback` trimmed.
QString firstText(const Json &map, std::initializer_list<const char *> keys, const QString &fallback = {});

} // namespace tvr::json
