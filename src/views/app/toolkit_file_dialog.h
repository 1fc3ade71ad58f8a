#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The toolkit's own file dialog, shown where the desktop offers none. Qt 6.4
// drops a selected file that does not exist yet, so a save dialog would open
// with an empty name; the shown dialog's name field takes one instead.
class ToolkitFileDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Puts `name` in the name field of the toolkit dialog shown in `window`;
    // false when none shows there (a native dialog, or none at all).
    Q_INVOKABLE static bool suggestName(QQuickWindow *window, const QString &name);
};

} // namespace tvr
