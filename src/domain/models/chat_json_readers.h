#pragma once

#include "common/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace tvr::chat {

// The chat endpoints' own lenient readers, on top of common/json_readers.h:
// they never throw, and a missing or odd value gives the caller's default.
// They exist where the chat replies differ ("yes" flags, -1 ids, times in
// seconds or milliseconds).

// A flag of a message: a bool as is, a number true unless 0, text (not
// trimmed, any case) "1", "true" or "yes"; anything else false.
bool asFlag(const Json &value);

// A flag with a fallback: null gives the fallback, a bool as is, a number true
// unless 0, trimmed text "true"/"1" or "false"/"0" in any case, else the fallback.
bool asBool(const Json &value, bool fallback);

// An integer: integers as they are, other numbers truncated, text parsed as a
// decimal integer (values beyond 64 bits saturate); nullopt when unreadable.
std::optional<qint64> asOptionalInt(const Json &value);

// asOptionalInt, or `failure` when the value is unreadable.
qint64 asInt(const Json &value, qint64 failure);

// A time sent as a decimal integer: ten characters count as seconds since the
// epoch, any other length as milliseconds; nullopt when unreadable, not
// positive or out of range. The result is in local time.
std::optional<QDateTime> asDateTime(const Json &value);

// The value's text; nullopt when absent or empty.
std::optional<QString> asNullableString(const Json &value);

// A list: each element's trimmed text, empty ones dropped; a text: itself
// trimmed as a one-element list unless blank; anything else an empty list.
QStringList asStringList(const Json &value);

// One object as a one-element list, the object elements of a list, else none.
std::vector<Json> objectElements(const Json &value);

} // namespace tvr::chat
