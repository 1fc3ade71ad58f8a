/*
 * Measures and empties the application's cache folders. The two coroutines hand the folder list to
 * a worker thread, where helpers go through it one folder at a time, and then resume with a byte
 * total or an error text. Links are neither followed nor counted, and a folder that is itself a
 * link is left alone.
 */
#include "common/cache_manager.h"

#include "common/preferences.h"

#include <QCoroFuture>
#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>

namespace tvr {

namespace fs = std::filesystem;

namespace {

// Goes through UTF-16, so names outside ASCII do not depend on the local narrow encoding.
fs::path toPath(const QString &folder)
{
    return fs::path(folder.toStdU16String());
}

QString cleanPath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

qint64 sumFolders(const QStringList &folders)
{
    qint64 total = 0;
    for (const QString &folder : folders)
        total += CacheManager::folderBytes(folder);
    return total;
}

// Stops at the first failure; folders handled before it stay emptied.
QString clearFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString error = CacheManager::clearFolder(folder);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

} // namespace

QStringList CacheManager::defaultFolders()
{
    QStringList folders;
    const QString cache = cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // If the application's location equals the shared one, it holds other programs' data too and
    // must not be listed.
    if (!cache.isEmpty() && cache != cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)))
        folders << cache;
    const QString data = cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!data.isEmpty() && data != cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)))
        folders << data + QStringLiteral("/cache");
    return folders;
}

qint64 CacheManager::folderBytes(const QString &folder)
{
    std::error_code error;
    const fs::path root = toPath(folder);
    // symlink_status looks at the link itself, so a root that is a link to a directory counts 0.
    if (folder.isEmpty() || !fs::is_directory(fs::symlink_status(root, error)))
        return 0;
    qint64 total = 0;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    if (error)
        return 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return 0; // a listing that fails makes the whole folder count 0
        // Separate from the listing's error: a file whose size cannot be read is skipped and the
        // walk goes on.
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)))
            continue;
        const auto size = fs::file_size(it->path(), entryError);
        if (!entryError)
            total += qint64(size);
    }
    // A failed increment turns the iterator into the end one, so the loop stops and the failure
    // shows up here.
    return error ? 0 : total;
}

QString CacheManager::clearFolder(const QString &folder)
{
    std::error_code error;
    const fs::path root = toPath(folder);
    if (folder.isEmpty() || !fs::is_directory(fs::symlink_status(root, error)))
        return {};
    fs::directory_iterator it(root, error);
    if (error)
        return QString::fromStdString(error.message());
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return QString::fromStdString(error.message());
        // remove_all deletes a link itself, never what it points to.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError)
            return QString::fromStdString(removeError.message());
    }
    return error ? QString::fromStdString(error.message()) : QString();
}

QCoro::Task<qint64> CacheManager::computeCacheBytes(QStringList folders)
{
    QFuture<qint64> future = QtConcurrent::run(&sumFolders, folders);
    const qint64 total = co_await future;
    co_return total;
}

QCoro::Task<void> CacheManager::clearCache(QStringList folders)
{
    QFuture<QString> future = QtConcurrent::run(&clearFolders, folders);
    const QString failure = co_await future;
    // Thrown before the preferences are touched, so the "cache_" keys survive a failed clearing.
    if (!failure.isEmpty())
        throw CacheClearException(failure);
    auto &prefs = Preferences::instance();
    // The loop runs over its own list of keys, so removing entries does not disturb it.
    const QStringList keys = prefs.keys();
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("cache_")))
            prefs.remove(key);
    }
}

} // namespace tvr
