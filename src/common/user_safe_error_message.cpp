#include "common/user_safe_error_message.h"

#include <QRegularExpression>
#include <QStringList>

namespace tvr {

namespace {

// Whether the text names an address or a file: those never reach the user.
bool namesAPlace(const QString &text)
{
    // A path at the start of a word: "/data/x.json".
    static const QRegularExpression wordInitialPath(QStringLiteral("(^|\\s)/[A-Za-z0-9_./-]{3,}"),
                                                    QRegularExpression::UseUnicodePropertiesOption);
    // An address of any scheme: "file:///etc", "x://host".
    static const QRegularExpression schemeAddress(QStringLiteral("(?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*://"));
    // A Windows drive path ("D:\\报告", "c:/Users") or a network share ("\\\\server").
    static const QRegularExpression windowsPath(QStringLiteral("(?<![A-Za-z0-9])[A-Za-z]:[\\\\/]|\\\\\\\\[^\\s\\\\]"));
    // Two separators anywhere, as in "失败3/v/v" or "api/v2/feed": a path that
    // does not start a word. Digits alone (a date "2026/12/15") are text.
    static const QRegularExpression innerPath(QStringLiteral("[/\\\\][A-Za-z0-9_.~-]+[/\\\\][A-Za-z0-9_.~-]+"));
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    if (wordInitialPath.match(text).hasMatch() || schemeAddress.match(text).hasMatch()
        || windowsPath.match(text).hasMatch())
        return true;
    for (auto it = innerPath.globalMatch(text); it.hasNext();) {
        if (letter.match(it.next().captured(0)).hasMatch())
            return true;
    }
    return false;
}

} // namespace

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
    text.replace(exceptionPrefix, QString());
    text.replace(formatPrefix, QString());
    text = text.trimmed();
    if (text.isEmpty() || namesAPlace(text))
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
