#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tvr {

// A periodic tick that runs only while its panel is on screen. While
// inactive nothing fires; a tick that fell due meanwhile fires once on
// return and the period starts again from there. The clock (monotonic
// milliseconds) and the interval are injectable for tests.
class ActivePoll final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    ActivePoll(std::chrono::milliseconds interval, QObject *parent = nullptr);

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_interval; }
    void setClock(Clock clock);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The period starts again now (a load that just ran stands for a tick).
    void restart();

signals:
    void tick();

private:
    void fire();
    void arm(std::chrono::milliseconds wait);
    qint64 now() const;

    QTimer m_timer;
    Clock m_clock;
    std::chrono::milliseconds m_interval;
    qint64 m_periodStart = 0;
    bool m_active = false;
};

} // namespace tvr
