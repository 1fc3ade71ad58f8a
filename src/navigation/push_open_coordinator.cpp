#include "navigation/push_open_coordinator.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace tvr {

PushOpenCoordinator::PushOpenCoordinator(QObject *parent)
    : QObject(parent)
{
}

void PushOpenCoordinator::setAuthenticated(bool authenticated)
{
    m_authenticated = authenticated;
    emit gatesChanged();
    tryRun();
}

void PushOpenCoordinator::setNavigationReady(bool ready)
{
    m_navigationReady = ready;
    emit gatesChanged();
    tryRun();
}

void PushOpenCoordinator::setStartupReady()
{
    m_startupReady = true;
    emit gatesChanged();
    tryRun();
}

void PushOpenCoordinator::setExecutor(PushActionExecutor *executor)
{
    m_executor = executor;
    emit gatesChanged();
    tryRun();
}

QCoro::Task<void> PushOpenCoordinator::restorePending()
{
    co_await tryRun();
}

QCoro::Task<void> PushOpenCoordinator::handle(RawPushEnvelope envelope)
{
    enqueue(std::move(envelope));
    co_await tryRun();
}

void PushOpenCoordinator::dropQueued()
{
    if (m_queue.isEmpty())
        return;
    // The entry out with the executor is gone too: its end must not remove a newer one.
    if (m_running)
        m_headDropped = true;
    m_queue.clear();
    qDebug().noquote() << "[PushNavigation] queued opens dropped at the end of the session";
}

bool PushOpenCoordinator::canRun() const
{
    return m_startupReady && m_authenticated && m_navigationReady && m_executor;
}

void PushOpenCoordinator::enqueue(RawPushEnvelope envelope)
{
    m_queue.append(std::move(envelope));
    while (m_queue.size() > kMaxQueued) {
        m_queue.removeFirst();
        // The head may be the entry being executed: its end must not remove the next one.
        if (m_running)
            m_headDropped = true;
    }
}

QCoro::Task<void> PushOpenCoordinator::tryRun()
{
    if (m_running)
        co_return;
    m_running = true;
    QPointer<PushOpenCoordinator> self(this);
    while (self && canRun() && !m_queue.isEmpty()) {
        bool done = false;
        m_headDropped = false;
        try {
            done = co_await m_executor->execute(m_queue.first());
        } catch (const std::exception &e) {
            qDebug().noquote() << "[PushNavigation] execution failed:" << e.what();
        }
        if (!self)
            co_return;
        if (!done)
            break;
        if (!m_headDropped && !m_queue.isEmpty())
            m_queue.removeFirst();
    }
    if (self)
        m_running = false;
}

} // namespace tvr
