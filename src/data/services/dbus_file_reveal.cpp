/*
 * Shows a file in the desktop's file manager through an asynchronous D-Bus call, and opens the
 * containing folder when there is no session bus or the call fails. reveal() returns before the
 * outcome is known and reports nothing to its caller.
 */
#include "data/services/dbus_file_reveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tvr {

void DBusFileReveal::reveal(const QString &path)
{
    const QFileInfo info(path);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // The interface takes a list of URIs, not plain paths, followed by a startup id.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Not awaited: the application goes on while the file manager starts.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The folder is captured by value because reveal() has returned by then. The watcher has no
    // parent, so it must delete itself on success and on error alike.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (watcher->isError())
            QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
}

} // namespace tvr
