/*
 * Keeps one process-wide version string and writes it into User-Agent values as a product token.
 * While that version is empty, values gain no token and header maps come back unchanged.
 */
#include "common/app_user_agent.h"

#include "common/build_config.h"

#include <QRegularExpression>

namespace tvr {

namespace {
QString &storedVersion()
{
    static QString version;
    return version;
}
} // namespace

QCoro::Task<void> AppUserAgent::initialize()
{
    setVersion(QString::fromUtf8(build::packageVersion));
    co_return;
}

void AppUserAgent::setVersion(const QString &version)
{
    storedVersion() = version.trimmed();
}

QString AppUserAgent::version()
{
    return storedVersion();
}

QString AppUserAgent::appendTo(const std::optional<QString> &value)
{
    const QString trimmed = value ? value->trimmed() : QString();
    const QString &version = storedVersion();
    if (version.isEmpty())
        return trimmed;
    const QString token = kProduct + QLatin1Char('/') + version;
    static const QRegularExpression existing(QStringLiteral("(^|\\s)tvrbot_app/\\S+"));
    const QRegularExpressionMatch match = existing.match(trimmed);
    if (match.hasMatch()) {
        QString result = trimmed;
        // The captured leading whitespace goes back in front: with version 2.0, "A tvrbot_app/1.0
        // B" becomes "A tvrbot_app/2.0 B".
        result.replace(match.capturedStart(), match.capturedLength(), match.captured(1) + token);
        return result;
    }
    return trimmed.isEmpty() ? token : trimmed + QLatin1Char(' ') + token;
}

QMap<QString, QString> AppUserAgent::appendToHeaders(const QMap<QString, QString> &headers)
{
    QMap<QString, QString> copy = headers;
    if (storedVersion().isEmpty())
        return copy;
    // The matching key keeps its own spelling, and the first match in map order ends the search.
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        if (it.key().toLower() == QLatin1String("user-agent")) {
            it.value() = appendTo(it.value());
            return copy;
        }
    }
    // No entry matched, so the new one consists of the token alone.
    copy.insert(QStringLiteral("User-Agent"), appendTo(std::nullopt));
    return copy;
}

} // namespace tvr
