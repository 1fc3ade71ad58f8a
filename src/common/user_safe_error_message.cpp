#include "common/user_safe_error_message.h"

#include <QRegularExpression>
#include <QStringList>

namespace tvr {

QString userSafeErrorMessage(const QString &errorText, const QString &fallback)
{
    QString text = errorText.trimmed();
    if (text.isEmpty())
        return fallback;

    static const QStringList transportMarkers{
        QStringLiteral("http://"),         QStringLiteral("https://"),       QStringLiteral("clientexception"),
        QStringLiteral("socketexception"), QStringLiteral("xmlhttprequest"), QStringLiteral("failed host lookup"),
        QStringLiteral("connection refused"),
    };
    const QString lower = text.toLower();
    for (const QString &marker : transportMarkers) {
        if (lower.contains(marker))
            return QStringLiteral("网络连接异常，请稍后重试");
    }

    static const QRegularExpression exceptionPrefix(QStringLiteral("^Exception:\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression formatPrefix(QStringLiteral("^FormatException:\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pathLike(QStringLiteral("(^|\\s)/[A-Za-z0-9_./-]{3,}"), QRegularExpression::UseUnicodePropertiesOption);
    text.replace(exceptionPrefix, QString());
    text.replace(formatPrefix, QString());
    text = text.trimmed();
    if (text.isEmpty() || pathLike.match(text).hasMatch())
        return fallback;
    return text;
}

QString userSafeErrorMessage(const std::exception &error, const QString &fallback)
{
    return userSafeErrorMessage(QString::fromUtf8(error.what()), fallback);
}

QString userSafeErrorMessage(const std::exception_ptr &error, const QString &fallback)
{
    if (!error)
        return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return userSafeErrorMessage(e, fallback);
    } catch (...) {
        return fallback;
    }
}

} // namespace tvr
