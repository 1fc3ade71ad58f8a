#pragma once

#include "common/json.h"
#include "domain/models/workbench_output_tag.h"

#include <QList>
#include <QString>

// The workbench's outputs and generation types read their fields with
// common/json_readers.h and these, which follow the workbench's own rules.
namespace tvr::workbench {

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
