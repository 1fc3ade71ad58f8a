#pragma once

#include "common/json.h"
#include "domain/models/workbench_output_tag.h"

#include <QList>
#include <QString>

// The lenient readers shared by the workbench's outputs and generation types.
namespace tvr::workbench {

// The value under `key`, or null when the map lacks it (or is no map).
const Json &valueAt(const Json &map, const char *key);
// The first of `keys` whose value is not null; null when none is.
const Json &firstPresent(const Json &map, std::initializer_list<const char *> keys);
// Null gives empty text; text as it is; other values their text form.
QString asString(const Json &value);
// Integers as they are, other numbers truncated toward zero, text parsed as a
// whole number (surrounding blanks allowed); anything else gives 0.
int asInt(const Json &value);
// A bool as it is, a number other than 0, or the texts "true" (any case) and "1".
bool asBool(const Json &value);
// A map as it is; anything else an empty map.
Json asMap(const Json &value);
// Tags from a list (maps, texts, other values) or one text; empty pairs dropped.
QList<WorkbenchOutputTag> asTags(const Json &value);
// The expected time as text: null and "0" give empty text, otherwise trimmed.
QString asExpectedTimeText(const Json &value);

} // namespace tvr::workbench
