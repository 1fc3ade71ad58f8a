#pragma once

#include <QString>

#include <exception>

namespace tvr {

// A market-data failure with the message shown to the user unchanged.
class StockException : public std::exception
{
public:
    explicit StockException(QString msg)
        : m_msg(std::move(msg))
        , m_utf8(m_msg.toUtf8())
    {
    }

    const QString &msg() const { return m_msg; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_msg;
    QByteArray m_utf8;
};

} // namespace tvr
