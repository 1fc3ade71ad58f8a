/*
 * Two tests for unfinished input-method text: one on a plain value, one on a live object read by
 * property name.
 */
#include "common/text_input_composition.h"

#include <QObject>
#include <QVariant>

namespace tvr {

bool hasActiveComposingRegion(const TextEditingValue &value)
{
    // Equal ends, such as 2 and 2, are an empty region and do not count.
    return value.composingStart >= 0 && value.composingEnd >= 0 && value.composingStart != value.composingEnd
        && value.composingEnd <= value.text.size();
}

bool hasActiveComposingRegion(const QObject *textInput)
{
    if (!textInput)
        return false;
    if (textInput->property("inputMethodComposing").toBool())
        return true;
    return !textInput->property("preeditText").toString().isEmpty();
}

} // namespace tvr
