#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace tvr {

// Marks outgoing User-Agents with the product token "tvrbot_app/<version>".
class AppUserAgent
{
public:
    static inline const QString kProduct = QStringLiteral("tvrbot_app");

    // Reads the package version once at start-up.
    static QCoro::Task<void> initialize();
    // The version that goes into the token; empty means no token is added.
    static void setVersion(const QString &version);
    static QString version();

    // The value with exactly one product token of the current version.
    static QString appendTo(const std::optional<QString> &value);
    // A copy whose User-Agent entry (found case-insensitively) carries the token.
    static QMap<QString, QString> appendToHeaders(const QMap<QString, QString> &headers);
};

} // namespace tvr
