#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace tvr {

// The desktop header's date and time to the minute. It reads its clock when
// made and again at every local minute boundary: a single-shot timer is armed
// to the next boundary each time, so it neither drifts nor misses a minute
// after a suspend (the next tick shows whatever time it is then). Destroyed
// with the clock view, it stops with it.
class DesktopLiveClock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString date READ date NOTIFY dateChanged)
    Q_PROPERTY(QString weekday READ weekday NOTIFY dateChanged)
    Q_PROPERTY(QString hour READ hour NOTIFY hourChanged)
    Q_PROPERTY(QString minute READ minute NOTIFY minuteChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY minuteChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit DesktopLiveClock(QObject *parent = nullptr);
    // Tests hand in their clock; the wall clock when empty.
    explicit DesktopLiveClock(Clock clock, QObject *parent = nullptr);

    QDateTime now() const { return m_now; }
    QString date() const;
    QString weekday() const;
    QString hour() const;
    QString minute() const;
    QString accessibleName() const;
    // How long the timer waits from the time last read.
    int nextTickIntervalMs() const;
    bool isTicking() const;

    static QString weekdayText(int dayOfWeek);

public slots:
    // Re-reads the clock (the timer does at each boundary) and re-arms the timer.
    void tick();

signals:
    void dateChanged();
    void hourChanged();
    void minuteChanged();

private:
    void arm();

    Clock m_clock;
    QTimer *m_timer;
    QDateTime m_now;
};

} // namespace tvr
