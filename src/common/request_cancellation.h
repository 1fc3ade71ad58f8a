#pragma once

#include <QObject>
#include <QString>

#include <exception>

namespace tvr {

// A one-shot cancellation handle owned by the caller; the same handle may be
// passed to several requests.
class RequestCancellation final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Fires once; later calls do nothing.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Raised by a request whose cancellation fired. Callers treat it as a silent end.
class RequestCancelledException final : public std::exception
{
public:
    const char *what() const noexcept override;
    QString message() const;
};

} // namespace tvr
