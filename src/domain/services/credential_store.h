#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tvr {

// The OS credential store: where the session's secrets live instead of the
// preferences. Failures are reported, never thrown.
class CredentialStore
{
public:
    enum class Status { Ok, NotFound, Unavailable, Failed };

    struct ReadResult
    {
        Status status = Status::Failed;
        QString value;
    };

    virtual ~CredentialStore() = default;

    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<Status> write(QString key, QString value) = 0;
    virtual QCoro::Task<Status> remove(QString key) = 0;
};

} // namespace tvr
