#pragma once

#include "common/app_exception.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tvr {

// A cache folder could not be cleared.
class CacheClearException final : public AppException
{
public:
    using AppException::AppException;
};

// Size and clearing of the application's own cache folders. The filesystem
// work runs on a worker thread.
class CacheManager
{
public:
    // The application's cache location and "cache" under its data location.
    // A location that is not specific to the application is left out, so the
    // clearing never reaches other programs' files.
    static QStringList defaultFolders();

    // Bytes of the regular files under the folders; links are not followed,
    // a missing or unreadable folder counts 0.
    static QCoro::Task<qint64> computeCacheBytes(QStringList folders = defaultFolders());
    // Deletes the contents of each folder (the folders remain), then removes the
    // "cache_" preference keys. Throws CacheClearException at the first failing
    // deletion.
    static QCoro::Task<void> clearCache(QStringList folders = defaultFolders());

    static qint64 folderBytes(const QString &folder);
    // The first failure as text; empty when everything was deleted.
    static QString clearFolder(const QString &folder);
};

} // namespace tvr
