#pragma once

#include "domain/models/push_envelope.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tvr {

// A waiting push open and the user it arrived for.
struct PendingPushOpen
{
    RawPushEnvelope envelope;
    QString ownerUserId;

    bool operator==(const PendingPushOpen &) const = default;
};

// Where waiting push opens survive a restart.
class PushPendingStore
{
public:
    virtual ~PushPendingStore() = default;
    virtual QCoro::Task<QList<PendingPushOpen>> read() = 0;
    // An empty list removes what was stored.
    virtual QCoro::Task<void> write(QList<PendingPushOpen> entries) = 0;
};

// The preferences store variant: one JSON array of envelopes, oldest first,
// each with its "owner_user_id".
class SharedPreferencesPushPendingStore final : public PushPendingStore
{
public:
    static inline const QString kKey = QStringLiteral("pending_push_open_queue_v1");

    QCoro::Task<QList<PendingPushOpen>> read() override;
    QCoro::Task<void> write(QList<PendingPushOpen> entries) override;

    // The stored text as entries: damaged text is removed, a value of the
    // wrong type and entries without business data are skipped.
    static QList<PendingPushOpen> readNow();
    static void writeNow(const QList<PendingPushOpen> &entries);
};

} // namespace tvr
