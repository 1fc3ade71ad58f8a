#pragma once

#include "data/services/app_update_service.h"
#include "domain/models/app_update_info.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tvr {

// The running package's version name and build number.
struct PackageInfo
{
    QString version;
    QString buildNumber;
};

// The version check as an AppUpdateInfo, and the running version's label.
class AppUpdateRepository
{
public:
    using PackageInfoReader = std::function<PackageInfo()>;

    // The build's own: the project version and TVR_BUILD_NUMBER, read once per process.
    static PackageInfo packageInfo();

    explicit AppUpdateRepository(AppUpdateService service, PackageInfoReader reader = {});

    // Throws AppUpdateException or whatever reading the package raised.
    QCoro::Task<AppUpdateInfo> checkForUpdates();
    QCoro::Task<QString> fetchCurrentVersionLabel();

private:
    AppUpdateService m_service;
    PackageInfoReader m_reader;
};

} // namespace tvr
