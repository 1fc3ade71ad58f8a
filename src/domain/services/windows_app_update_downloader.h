#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tvr {

// Fetches an installer to a place the user picks and shows it there; the user
// installs it by hand. Failures throw AppUpdateExecutionException.
class WindowsAppUpdateDownloader
{
public:
    // A fraction from 0 to 1, or nothing while the size is unknown.
    using Progress = std::function<void(std::optional<double>)>;

    virtual ~WindowsAppUpdateDownloader() = default;

    virtual QCoro::Task<void> download(QUrl url, Progress progress, QString versionName, int versionCode) = 0;
    virtual QCoro::Task<void> cancel() = 0;
};

} // namespace tvr
