/*
 * Declares the object that carries an update from its details to the download. Callers can ask
 * canExecute, then await execute, and use cancel to pass a stop request to the downloader. The
 * repository is shared with others, while the installer and the downloader belong to this object
 * alone.
 */
#pragma once

#include "data/repositories/app_update_repository.h"
#include "domain/models/app_update_info.h"
#include "domain/services/android_app_update_installer.h"
#include "domain/services/windows_app_update_downloader.h"

#include <QCoroTask>

#include <memory>

namespace tvr {

// Carries out an update: here always the installer download.
class AppUpdateExecutor
{
public:
    static inline const QString kNoAddressMessage = QStringLiteral("服务端未提供更新地址");

    AppUpdateExecutor(std::shared_ptr<AppUpdateRepository> repository,
                      std::unique_ptr<AndroidAppUpdateInstaller> installer,
                      std::unique_ptr<WindowsAppUpdateDownloader> downloader);

    bool canExecute(const AppUpdateInfo &info) const;
    // Throws AppUpdateExecutionException.
    QCoro::Task<void> execute(AppUpdateInfo info, WindowsAppUpdateDownloader::Progress progress);
    QCoro::Task<void> cancel();

    // Refers to the member itself, so copy the pointer if it must outlive the executor.
    const std::shared_ptr<AppUpdateRepository> &repository() const { return m_repository; }

private:
    std::shared_ptr<AppUpdateRepository> m_repository;
    std::unique_ptr<AndroidAppUpdateInstaller> m_installer;
    // May be null: execute then throws and cancel does nothing.
    std::unique_ptr<WindowsAppUpdateDownloader> m_downloader;
};

} // namespace tvr
