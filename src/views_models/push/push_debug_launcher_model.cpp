/*
 * Lists the JSON files of a folder and hands a chosen one to the push SDK as a notification open.
 * Setting another folder re-reads it, and deliver() checks the chosen row against the disk again
 * before reading it. Both report failures through the one error text, which success clears.
 */
#include "views_models/push/push_debug_launcher_model.h"

#include "platform/desktop_push_sdk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvr {

void PushDebugLauncherModel::setFolder(const QString &folder)
{
    if (m_folder == folder)
        return;
    m_folder = folder;
    emit folderChanged();
    refresh();
}

void PushDebugLauncherModel::refresh()
{
    // No folder set counts as a normal state: an empty list and no error.
    if (m_folder.isEmpty()) {
        resetItems({});
        setError({});
        return;
    }
    const QDir dir(m_folder);
    if (!dir.exists()) {
        resetItems({});
        setError(QStringLiteral("无法读取文件夹 %1").arg(QDir::toNativeSeparators(m_folder)));
        return;
    }
    resetItems(dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks,
                             QDir::Name));
    setError({});
}

bool PushDebugLauncherModel::deliver(int row)
{
    if (row < 0 || row >= count())
        return false;
    const QString name = at(row);
    const QFileInfo file(QDir(m_folder).filePath(name));
    // The name came from the listing; the file may have changed since.
    if (file.fileName() != name || file.isSymLink() || !file.isFile()) {
        setError(QStringLiteral("%1 已不在文件夹中").arg(name));
        return false;
    }
    // Opened once only to tell a file that cannot be read from one whose content is not a JSON
    // object, which gets its own message below.
    QFile probe(file.filePath());
    if (!probe.open(QIODevice::ReadOnly)) {
        setError(QStringLiteral("无法读取 %1").arg(name));
        return false;
    }
    probe.close();
    const std::optional<JPushNotificationPayload> payload = DesktopPushSdk::readNotificationOpenFile(file.filePath());
    if (!payload) {
        setError(QStringLiteral("无法读取 %1：内容不是 JSON 对象").arg(name));
        return false;
    }
    // Reached only after all checks, so a failed attempt keeps the name delivered before. The true
    // returned below means the payload was handed over, not that it was accepted.
    setError({});
    m_delivered = name;
    emit deliveredChanged();
    // The coordinator parses the envelope and logs one it refuses.
    if (m_sdk)
        m_sdk->deliverNotificationOpen(*payload);
    else
        DesktopPushSdk::deliverToProcess(*payload);
    return true;
}

QHash<int, QByteArray> PushDebugLauncherModel::roleNames() const
{
    return {{FileNameRole, "fileName"}};
}

QVariant PushDebugLauncherModel::itemData(const QString &item, int role) const
{
    return role == FileNameRole ? QVariant(item) : QVariant();
}

void PushDebugLauncherModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace tvr
