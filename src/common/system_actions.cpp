#include "common/system_actions.h"

#include "common/preferences.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace tvr {

void copyTextToClipboard(const QString &text)
{
    // The clipboard exists only in a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void exitApplication()
{
    Preferences::instance().sync();
    QCoreApplication::exit(0);
}

} // namespace tvr
