#pragma once

#include "domain/services/credential_store.h"

#include <QCoroTimer>
#include <QMap>

#include <chrono>
#include <functional>

namespace tvr {

// A credential store over a map owned by the caller: for tests and tools, and
// able to act as a store without a backend.
class MemoryCredentialStore final : public CredentialStore
{
public:
    explicit MemoryCredentialStore(QMap<QString, QString> *entries, bool available = true)
        : m_entries(entries)
        , m_available(available)
    {
    }

    // Makes every write wait one event-loop turn, as a real store does.
    void setDeferredWrites(bool deferred) { m_deferred = deferred; }
    // How long each write waits before it lands (tests make one write slower
    // than the next); overrides the deferred turn.
    using WriteDelay = std::function<std::chrono::milliseconds(const QString &key, const QString &value)>;
    void setWriteDelay(WriteDelay delay) { m_delay = std::move(delay); }

    QCoro::Task<ReadResult> read(QString key) override
    {
        if (!m_available)
            co_return ReadResult{Status::Unavailable, {}};
        if (!m_entries->contains(key))
            co_return ReadResult{Status::NotFound, {}};
        co_return ReadResult{Status::Ok, m_entries->value(key)};
    }

    QCoro::Task<Status> write(QString key, QString value) override
    {
        if (m_delay) {
            const std::chrono::milliseconds delay = m_delay(key, value);
            co_await QCoro::sleepFor(delay);
        } else if (m_deferred) {
            const std::chrono::milliseconds turn(1);
            co_await QCoro::sleepFor(turn);
        }
        if (!m_available)
            co_return Status::Unavailable;
        m_entries->insert(key, value);
        co_return Status::Ok;
    }

    QCoro::Task<Status> remove(QString key) override
    {
        if (!m_available)
            co_return Status::Unavailable;
        m_entries->remove(key);
        co_return Status::Ok;
    }

private:
    QMap<QString, QString> *m_entries;
    bool m_available;
    bool m_deferred = false;
    WriteDelay m_delay;
};

} // namespace tvr
