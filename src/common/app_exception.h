#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace tvr {

class HttpResult;

// The one base of the feature exceptions: the message meant for the user, the
// envelope's result code and the server's request id when the reply had them.
// What reaches a toast still goes through userSafeErrorMessage.
class AppException : public std::exception
{
public:
    explicit AppException(QString message, std::optional<int> resultCode = std::nullopt, QString requestId = {});

    // A failed result: its message, or `fallback` when "msg" is missing or blank.
    AppException(const HttpResult &result, const QString &fallback);

    const QString &message() const { return m_message; }
    const std::optional<int> &resultCode() const { return m_resultCode; }
    const QString &requestId() const { return m_requestId; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    std::optional<int> m_resultCode;
    QString m_requestId;
    QByteArray m_utf8;
};

} // namespace tvr
