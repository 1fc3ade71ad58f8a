#include "data/repositories/app_update_repository.h"

#include "common/build_config.h"

namespace tvr {

PackageInfo AppUpdateRepository::packageInfo()
{
    static const PackageInfo info{QString::fromUtf8(build::packageVersion), QString::fromUtf8(build::buildNumber)};
    return info;
}

AppUpdateRepository::AppUpdateRepository(AppUpdateService service, PackageInfoReader reader)
    : m_service(std::move(service))
    , m_reader(reader ? std::move(reader) : PackageInfoReader(&AppUpdateRepository::packageInfo))
{
}

QCoro::Task<AppUpdateInfo> AppUpdateRepository::checkForUpdates()
{
    const PackageInfo package = m_reader();
    QCoro::Task<Json> pending = m_service.fetchRemoteUpdateConfig(package.version);
    const Json data = co_await std::move(pending);
    co_return AppUpdateInfo::fromRemote(package.version, parseWholeNumber(package.buildNumber).value_or(0), data);
}

QCoro::Task<QString> AppUpdateRepository::fetchCurrentVersionLabel()
{
    const PackageInfo package = m_reader();
    co_return buildVersionLabel(package.version, parseWholeNumber(package.buildNumber).value_or(0));
}

} // namespace tvr
