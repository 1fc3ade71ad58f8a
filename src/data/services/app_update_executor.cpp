/*
 * Runs an update by giving its address to the downloader and waiting until the download ends;
 * cancelling goes to the same downloader.
 */
#include "data/services/app_update_executor.h"

#include "data/services/app_update_execution_exception.h"

namespace tvr {

AppUpdateExecutor::AppUpdateExecutor(std::shared_ptr<AppUpdateRepository> repository,
                                     std::unique_ptr<AndroidAppUpdateInstaller> installer,
                                     std::unique_ptr<WindowsAppUpdateDownloader> downloader)
    : m_repository(std::move(repository))
    , m_installer(std::move(installer))
    , m_downloader(std::move(downloader))
{
}

bool AppUpdateExecutor::canExecute(const AppUpdateInfo &info) const
{
    // Looks at the address alone; execute also needs a downloader.
    return info.downloadUrl.has_value();
}

QCoro::Task<void> AppUpdateExecutor::execute(AppUpdateInfo info, WindowsAppUpdateDownloader::Progress progress)
{
    // A missing address and a missing downloader give the same message. Both are dereferenced
    // below, so this test has to come first.
    if (!info.downloadUrl || !m_downloader)
        throw AppUpdateExecutionException(kNoAddressMessage);
    QCoro::Task<void> download =
        m_downloader->download(*info.downloadUrl, std::move(progress), info.latestVersion, info.versionCode);
    co_await std::move(download);
}

QCoro::Task<void> AppUpdateExecutor::cancel()
{
    // Without a downloader there is nothing to stop, and the call simply completes.
    if (m_downloader) {
        QCoro::Task<void> cancelling = m_downloader->cancel();
        co_await std::move(cancelling);
    }
}

} // namespace tvr
