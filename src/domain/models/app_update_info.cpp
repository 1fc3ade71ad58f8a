/*
 * Turns a server's JSON answer into update information and decides whether it names a newer
 * release than the running one. fromRemote() reads each field through a small parser of its own; a
 * missing version or version code takes the running one's value, so an answer with neither
 * compares as equal and reports no update. hasUpdate() and the label methods work from the stored
 * fields alone.
 */
#include "domain/models/app_update_info.h"

#include "common/web_address.h"

#include <QRegularExpression>

#include <algorithm>

namespace tvr {

namespace {

QString updateFieldText(const Json &data, const char *key)
{
    if (!data.is_object())
        return {};
    const auto it = data.find(key);
    return it == data.end() ? QString() : jsonText(*it);
}

// A part that is missing or not a number counts as 0, so "1.2" equals "1.2.0", and "2-beta" as a
// part is 0.
int versionPart(const QStringList &parts, qsizetype index)
{
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const int value = parts.at(index).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Parts are compared as numbers from the left, so "1.10" is newer than "1.9", which a text
// comparison would reverse.
int compareVersions(const QString &left, const QString &right)
{
    const QStringList a = left.split(QLatin1Char('.'));
    const QStringList b = right.split(QLatin1Char('.'));
    const qsizetype length = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const int x = versionPart(a, i);
        const int y = versionPart(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

std::optional<int> parseWholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isNewerVersion(const QString &currentVersion, int currentBuildNumber, const QString &latestVersion,
                    int versionCode)
{
    const int order = compareVersions(latestVersion, currentVersion);
    if (order != 0)
        return order > 0;
    // The build number only breaks a tie: version 1.9 with code 99 is not newer than 2.0 with
    // build 5.
    return versionCode > currentBuildNumber;
}

// Code 34 gives "v1.2.0 (34)"; a code of 0 or less is left out.
QString buildVersionLabel(const QString &version, int code)
{
    if (code < 1)
        return QStringLiteral("v") + version;
    return QStringLiteral("v%1 (%2)").arg(version).arg(code);
}

// Any text other than these three, "2" or an empty one included, leaves the update optional.
bool parseForceUpdate(const Json &value)
{
    const QString text = jsonText(value).trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes");
}

std::optional<QUrl> parseDownloadUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    // Only what the installer may be fetched from: another scheme never
    // becomes an update's link.
    if (!isSecureDownloadAddress(url))
        return std::nullopt;
    return url;
}

QStringList normalizeReleaseNotes(const QString &text)
{
    QStringList notes;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // "\r\n" leaves a "\r" that trimming removes.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            notes.append(trimmed);
    }
    // Only a first line that consists of the heading alone is removed: "更新说明：" goes, "更新说明 1.2"
    // stays.
    static const QRegularExpression heading(QStringLiteral("^更新说明\\s*[:：]?$"));
    if (!notes.isEmpty() && heading.match(notes.first()).hasMatch())
        notes.removeFirst();
    return notes;
}

AppUpdateInfo AppUpdateInfo::fromRemote(const QString &currentVersion, int currentBuildNumber, const Json &data)
{
    AppUpdateInfo info;
    info.currentVersion = currentVersion;
    info.currentBuildNumber = currentBuildNumber;
    const QString latest = updateFieldText(data, "version").trimmed();
    info.latestVersion = latest.isEmpty() ? currentVersion : latest;
    info.versionCode = parseWholeNumber(updateFieldText(data, "version_code")).value_or(currentBuildNumber);
    info.releaseNotes = normalizeReleaseNotes(updateFieldText(data, "update_text"));
    info.forceUpdate = parseForceUpdate(data.is_object() && data.contains("is_forced") ? data.at("is_forced") : Json());
    info.downloadUrl = parseDownloadUrl(updateFieldText(data, "download_link"));
    return info;
}

// The download link plays no part here, so an update can be reported while downloadUrl is empty;
// callers must check it separately.
bool AppUpdateInfo::hasUpdate() const
{
    return isNewerVersion(currentVersion, currentBuildNumber, latestVersion, versionCode);
}

QString AppUpdateInfo::currentVersionLabel() const
{
    return buildVersionLabel(currentVersion, currentBuildNumber);
}

QString AppUpdateInfo::latestVersionLabel() const
{
    return buildVersionLabel(latestVersion, versionCode);
}

} // namespace tvr
