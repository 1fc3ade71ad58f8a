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
    // A result code as the reply sent it, numeric or not ("E403").
    struct CodeText
    {
        QString text;
    };

    explicit AppException(QString message, std::optional<int> resultCode = std::nullopt, QString requestId = {});
    AppException(QString message, CodeText resultCode, QString requestId = {});

    // A failed result: its message, or `fallback` when "msg" is missing or blank.
    AppException(const HttpResult &result, const QString &fallback);

    const QString &message() const { return m_message; }
    // The result code when it is a whole number.
    std::optional<int> resultCode() const;
    // The result code as sent ("4031", "E403"); none when the reply had none.
    const std::optional<QString> &resultCodeText() const { return m_resultCode; }
    const QString &requestId() const { return m_requestId; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    std::optional<QString> m_resultCode;
    QString m_requestId;
    QByteArray m_utf8;
};

} // namespace tvr
