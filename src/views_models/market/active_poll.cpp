/*
 * Keeps the start of the current period and arms a single-shot timer for what is left of it. Going
 * inactive stops the timer but not the period, so on return setActive() can tell whether a tick is
 * overdue.
 */
#include "views_models/market/active_poll.h"

#include <QElapsedTimer>

namespace tvr {

namespace {

qint64 monotonicNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

ActivePoll::ActivePoll(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_timer(this)
    , m_interval(interval)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ActivePoll::fire);
    m_periodStart = now();
}

void ActivePoll::setInterval(std::chrono::milliseconds interval)
{
    m_interval = interval;
    if (m_active)
        restart();
}

void ActivePoll::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_periodStart = now();
}

void ActivePoll::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (!active) {
        m_timer.stop();
        return;
    }
    // With a 5000 ms period begun at 1000, a return at 4000 waits 2000 more, and a return at 9000
    // fires at once.
    const qint64 elapsed = now() - m_periodStart;
    if (elapsed >= m_interval.count()) {
        fire();
        return;
    }
    arm(std::chrono::milliseconds(m_interval.count() - elapsed));
}

void ActivePoll::restart()
{
    m_periodStart = now();
    if (m_active)
        arm(m_interval);
}

void ActivePoll::fire()
{
    m_periodStart = now();
    // Armed before the signal, so a slot that calls restart() or setActive(false) has the last
    // word on the timer.
    if (m_active)
        arm(m_interval);
    emit tick();
}

void ActivePoll::arm(std::chrono::milliseconds wait)
{
    m_timer.start(std::max(wait, std::chrono::milliseconds(0)));
}

qint64 ActivePoll::now() const
{
    return m_clock ? m_clock() : monotonicNow();
}

} // namespace tvr
