#pragma once

#include "common/json.h"

#include <QString>

#include <initializer_list>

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

// Null or missing reads as 0; otherwise the text form without "," parsed as a
// floating-point number, 0 when it does not parse.
double seriesNumber(const Json *value);
double seriesNumber(const Json &map, std::initializer_list<const char *> aliases);

// A text with every "%" and "," removed, parsed; 0 when it does not parse.
double snapshotNumber(const QString &text);

// A text is trimmed and, when not blank, decoded as JSON; an undecodable or
// blank text comes back unchanged, as does any other value.
Json decodeJsonValue(const Json &value);

// An object unchanged; anything else an empty object.
Json asMap(const Json &value);

} // namespace tvr::market
