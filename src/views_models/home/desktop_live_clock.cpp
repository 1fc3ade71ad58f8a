/*
 * Formats a single stored reading of the clock, so date, hour and minute shown together belong to
 * the same instant. The reading must precede arm(), which computes its wait from it; the
 * constructor and tick() both keep that order. tick() compares the old and new readings and
 * signals only the parts that differ.
 */
#include "views_models/home/desktop_live_clock.h"

#include "views_models/home/desktop_sidebar_rules.h"

#include <QTimer>

namespace tvr {

DesktopLiveClock::DesktopLiveClock(QObject *parent)
    : DesktopLiveClock(Clock(), parent)
{
}

DesktopLiveClock::DesktopLiveClock(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_timer(new QTimer(this))
{
    // An empty std::function would throw when called, so the default is filled in before the first
    // reading.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    m_timer->setSingleShot(true);
    // Qt's coarse timers may be off by about 5%, which is 3 seconds in a minute and could fire
    // well before the boundary.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &DesktopLiveClock::tick);
    m_now = m_clock();
    arm();
}

QString DesktopLiveClock::date() const
{
    const QDate day = m_now.date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(desktopClockTwoDigits(day.month()), desktopClockTwoDigits(day.day()));
}

QString DesktopLiveClock::weekdayText(int dayOfWeek)
{
    static const QStringList names{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                   QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                   QStringLiteral("周日")};
    // QDate counts Monday as 1 and Sunday as 7, and gives 0 for an invalid date, which ends up as
    // empty text.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? names.at(dayOfWeek - 1) : QString();
}

QString DesktopLiveClock::weekday() const
{
    return weekdayText(m_now.date().dayOfWeek());
}

QString DesktopLiveClock::hour() const
{
    return desktopClockTwoDigits(m_now.time().hour());
}

QString DesktopLiveClock::minute() const
{
    return desktopClockTwoDigits(m_now.time().minute());
}

QString DesktopLiveClock::accessibleName() const
{
    return QStringLiteral("当前时间 %1 %2 %3:%4").arg(date(), weekday(), hour(), minute());
}

int DesktopLiveClock::nextTickIntervalMs() const
{
    const QTime time = m_now.time();
    // At 12:34:56.200 this is 56200, so the wait is 3805 ms; exactly on the minute it is 60005 ms.
    const int intoMinute = time.second() * 1000 + time.msec();
    // A few milliseconds past the boundary, so the clock read then is in the new minute.
    return 60'000 - intoMinute + 5;
}

bool DesktopLiveClock::isTicking() const
{
    return m_timer->isActive();
}

void DesktopLiveClock::tick()
{
    const QDateTime before = m_now;
    // Stored before any signal, so slots already read the new time.
    m_now = m_clock();
    if (m_now.date() != before.date())
        emit dateChanged();
    if (m_now.time().hour() != before.time().hour())
        emit hourChanged();
    // Hour and date are tested too because accessibleName() contains them: waking at 11:15 after
    // 10:15 leaves the minute equal but the text different.
    if (m_now.time().minute() != before.time().minute() || m_now.time().hour() != before.time().hour()
        || m_now.date() != before.date())
        emit minuteChanged();
    arm();
}

void DesktopLiveClock::arm()
{
    // Starting an active timer restarts it, so an extra tick() does not leave two timeouts
    // pending.
    m_timer->start(nextTickIntervalMs());
}

} // namespace tvr
