#pragma once

#include "domain/models/push_envelope.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

namespace tvr {

// Carries out queued push opens; installed by the application shell.
class PushActionExecutor
{
public:
    virtual ~PushActionExecutor() = default;
    // True when the action was carried out; false keeps it at the head of the queue.
    virtual QCoro::Task<bool> execute(RawPushEnvelope envelope) = 0;
};

// The single queue of push opens with its readiness gates: the queue runs only
// once start-up is ready, a user is authenticated, navigation is ready and an
// executor is installed. Closing a gate pauses the queue; only the end of a
// session (dropQueued) drops it.
class PushOpenCoordinator final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxQueued = 5;

    explicit PushOpenCoordinator(QObject *parent = nullptr);

    void setAuthenticated(bool authenticated);
    void setNavigationReady(bool ready);
    void setStartupReady();
    void setExecutor(PushActionExecutor *executor);

    QCoro::Task<void> restorePending();
    QCoro::Task<void> handle(RawPushEnvelope envelope);
    // The session ended: every queued open belonged to it and is dropped
    // (the queue lives in memory only, so nothing stored remains).
    void dropQueued();

    bool isAuthenticated() const { return m_authenticated; }
    bool isNavigationReady() const { return m_navigationReady; }
    bool isStartupReady() const { return m_startupReady; }
    PushActionExecutor *executor() const { return m_executor; }
    int queuedCount() const { return int(m_queue.size()); }

Q_SIGNALS:
    void gatesChanged();

private:
    bool canRun() const;
    void enqueue(RawPushEnvelope envelope);
    QCoro::Task<void> tryRun();

    bool m_startupReady = false;
    bool m_authenticated = false;
    bool m_navigationReady = false;
    bool m_running = false;
    bool m_headDropped = false;
    PushActionExecutor *m_executor = nullptr;
    QList<RawPushEnvelope> m_queue;
};

} // namespace tvr
