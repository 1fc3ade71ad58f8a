#pragma once

#include "common/json.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tvr {

// What the version check found: the running version, the server's latest one
// and how to get it.
struct AppUpdateInfo
{
    QString currentVersion;
    int currentBuildNumber = 0;
    QString latestVersion;
    int versionCode = 0;
    QStringList releaseNotes;
    bool forceUpdate = false;
    std::optional<QUrl> downloadUrl;

    // Built from the "data" object of the version reply.
    static AppUpdateInfo fromRemote(const QString &currentVersion, int currentBuildNumber, const Json &data);

    bool hasUpdate() const;
    QString currentVersionLabel() const;
    QString latestVersionLabel() const;

    bool operator==(const AppUpdateInfo &) const = default;
};

// Versions compare part by part as numbers (a missing or non-numeric part is
// 0); equal versions leave it to the build numbers.
bool isNewerVersion(const QString &currentVersion, int currentBuildNumber, const QString &latestVersion,
                    int versionCode);

// "v1.4.2 (37)"; without the bracket for a code below 1.
QString buildVersionLabel(const QString &version, int code);

// The lenient readers of the version reply's values.
bool parseForceUpdate(const Json &value);
// The link of an installer: https, or http on a loopback host; nothing otherwise.
std::optional<QUrl> parseDownloadUrl(const QString &text);
QStringList normalizeReleaseNotes(const QString &text);
// A whole number in its text form ("37"), nothing otherwise ("37.0", "abc").
std::optional<int> parseWholeNumber(const QString &text);

} // namespace tvr
