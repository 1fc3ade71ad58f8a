#include "common/one_shot_timer.h"

#include <QTimer>

namespace tvr {

namespace {

class EventLoopTimer final : public OneShotTimerHandle
{
public:
    EventLoopTimer(std::chrono::milliseconds interval, std::function<void()> fire)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(fire));
        m_timer->start(interval);
    }

    ~EventLoopTimer() override
    {
        m_timer->disconnect();
        m_timer->stop();
        // The callback may be what destroys this handle: the timer is still
        // inside its own signal then, so it goes later.
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

} // namespace

OneShotTimerFactory eventLoopOneShotTimers()
{
    return [](std::chrono::milliseconds interval, std::function<void()> fire) -> std::unique_ptr<OneShotTimerHandle> {
        return std::make_unique<EventLoopTimer>(interval, std::move(fire));
    };
}

} // namespace tvr
