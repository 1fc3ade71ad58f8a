#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tvr {

// A workbench failure with the message shown to the user unchanged.
class WorkbenchOutputException : public std::exception
{
public:
    explicit WorkbenchOutputException(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace tvr
