#pragma once

#include <QString>

class QObject;

namespace tvr {

// The state of a text field as far as input-method composition goes.
struct TextEditingValue
{
    QString text;
    int composingStart = -1;
    int composingEnd = -1;
};

// True while the input method is composing: search and filter fields wait for
// the committed text before acting on it.
bool hasActiveComposingRegion(const TextEditingValue &value);
// The same test on a Qt Quick text input (its "inputMethodComposing" property,
// or a non-empty "preeditText").
bool hasActiveComposingRegion(const QObject *textInput);

} // namespace tvr
