#pragma once

#include <QColor>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tvr {

// The toolkit's own file dialog, shown where the desktop offers none. Qt 6.4
// drops a selected file that does not exist yet, so a save dialog would open
// with an empty name; the shown dialog's name field takes one instead. The
// toolkit draws the dialog for a wide window in fixed colours; `adapt` makes
// it fit a phone-wide window and follow the theme.
class ToolkitFileDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Below this width the name and type fields get rows of their own width,
    // and the buttons a row below them.
    static constexpr qreal kNarrowWidth = 520;

    using QObject::QObject;

    // Puts `name` in the name field of the toolkit dialog shown in `window`;
    // false when none shows there (a native dialog, or none at all).
    Q_INVOKABLE static bool suggestName(QQuickWindow *window, const QString &name);

    // Lays out the toolkit dialog shown in `window` for its width (and again
    // whenever that changes) and paints its frame and path bar: `line` for the
    // frame and around the folders, `fill` behind them, `marks` for the
    // separators between them.
    // False when no toolkit dialog shows there.
    Q_INVOKABLE static bool adapt(QQuickWindow *window, const QColor &fill, const QColor &line, const QColor &marks);

private:
    static QObject *shownDialog(QQuickWindow *window);
    static void layOutFooter(QObject *dialog);
};

} // namespace tvr
