#pragma once

#include "data/repositories/push_pending_store.h"

namespace tvr::test {

// Keeps the stored opens in memory and counts the reads and writes.
class InMemoryPushPendingStore final : public PushPendingStore
{
public:
    QList<PendingPushOpen> stored;
    int reads = 0;
    int writes = 0;

    QCoro::Task<QList<PendingPushOpen>> read() override
    {
        ++reads;
        co_return stored;
    }

    QCoro::Task<void> write(QList<PendingPushOpen> entries) override
    {
        ++writes;
        stored = std::move(entries);
        co_return;
    }
};

} // namespace tvr::test
