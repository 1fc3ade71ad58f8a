#pragma once

#include "common/json.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace tvr::market {

// Lenient readers shared by the market-data models. The server sends the same
// field under several spellings, numbers as text and lists as JSON text.

// The value of the first alias present in `map`, even when it is null; nullptr
// when no alias is present or `map` is not an object.
const Json *firstPresent(const Json &map, std::initializer_list<const char *> aliases);

// Element `index` of a JSON array; nullptr when `list` is not an array or is too short.
const Json *elementAt(const Json &list, size_t index);

// Null or missing reads as ""; anything else as its text form, trimmed.
QString textValue(const Json *value);
QString textValue(const Json &map, std::initializer_list<const char *> aliases);

// The one number reader: a JSON number, or text that parses as one once `strip`
// characters are removed. NaN and the infinities ("NaN", "inf", "Infinity",
// "-inf", 1e999, …) read as absent, like anything that is not a number.
std::optional<double> finiteNumber(const Json *value, QStringView strip = u",");
std::optional<double> finiteNumber(const QString &text, QStringView strip = u",");
// Text that names a non-finite number.
bool isNonFiniteNumberText(const QString &text);

// A numeric field kept as sent: textValue, but "" when it is a non-finite number.
QString numericText(const Json *value);
QString numericText(const Json &map, std::initializer_list<const char *> aliases);

// Null, missing or not a finite number reads as 0; "," is ignored.
double seriesNumber(const Json *value);
double seriesNumber(const Json &map, std::initializer_list<const char *> aliases);

// A text with every "%" and "," removed, parsed; 0 when it does not parse or
// is not finite.
double snapshotNumber(const QString &text);

// A text is trimmed and, when not blank, decoded as JSON; an undecodable or
// blank text comes back unchanged, as does any other value (moved, not copied).
Json decodeJsonValue(Json value);

// An object unchanged; anything else an empty object.
Json asMap(Json value);

} // namespace tvr::market
