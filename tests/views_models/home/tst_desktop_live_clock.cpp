/*
 * Drives the desktop clock with a time source that the tests control and checks its texts, change
 * signals and timer intervals. Two table-driven tests set a variable that the clock reads through
 * a lambda, move it forward and call tick() by hand, so they don't wait for real time. The last
 * test adds real elapsed time to a fixed start and lets the clock's own timer fire.
 */
#include "support/test_main.h"
#include "views_models/home/desktop_live_clock.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace tvr;

namespace {
// The text must include milliseconds; without them the format doesn't match and the QDateTime is
// invalid.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// A copy of the four texts at one moment, taken after the tick.
struct Shown
{
    QString date, weekday, hour, minute;
    static Shown of(const DesktopLiveClock &clock)
    {
        return {clock.date(), clock.weekday(), clock.hour(), clock.minute()};
    }
};
} // namespace

class TstDesktopLiveClock : public QObject
{
    Q_OBJECT

private slots:
    // Each tick reads the clock; only the parts whose text changed notify,
    // which is what makes a tile flip.
    void tickFlipsWhatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected"); // date, weekday, hour, minute after the tick
        QTest::addColumn<QList<int>>("notified");  // date, hour, minute signal counts
        QTest::newRow("09:59 to 10:00 flips both tiles")
            << "2024-03-05 09:59:30.000" << "2024-03-05 10:00:00.005" << QStringList{"2024-03-05", "周二", "10", "00"}
            << QList<int>{0, 1, 1};
        QTest::newRow("10:00 to 10:01 flips only the minute")
            << "2024-03-05 10:00:00.005" << "2024-03-05 10:01:00.005" << QStringList{"2024-03-05", "周二", "10", "01"}
            << QList<int>{0, 0, 1};
        // 2024-03-10 is a Sunday, so the weekday turns to 周一. It has no count of its own in the
        // list.
        QTest::newRow("midnight changes date and weekday")
            << "2024-03-10 23:59:59.000" << "2024-03-11 00:00:00.005" << QStringList{"2024-03-11", "周一", "00", "00"}
            << QList<int>{1, 1, 1};
        // Three minutes were missed, but the text goes from 01 to 04 in one step, so there is one
        // signal and not three.
        QTest::newRow("resumed three minutes later shows the new time")
            << "2024-03-05 10:01:10.000" << "2024-03-05 10:04:02.000" << QStringList{"2024-03-05", "周二", "10", "04"}
            << QList<int>{0, 0, 1};
        // A tick 10 ms before the boundary still reads 10:01 and must stay silent.
        QTest::newRow("an early wake within the minute changes nothing")
            << "2024-03-05 10:01:10.000" << "2024-03-05 10:01:59.990" << QStringList{"2024-03-05", "周二", "10", "01"}
            << QList<int>{0, 0, 0};
    }
    void tickFlipsWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, notified);

        // The lambda holds a reference to this variable, so it is declared before the clock and
        // outlives it.
        QDateTime now = at(before);
        DesktopLiveClock clock([&now] { return now; });
        // The spies are attached after construction, so setting the first texts isn't counted. No
        // event loop runs in this test, which leaves the tick below as the one source of signals.
        QSignalSpy dates(&clock, &DesktopLiveClock::dateChanged);
        QSignalSpy hours(&clock, &DesktopLiveClock::hourChanged);
        QSignalSpy minutes(&clock, &DesktopLiveClock::minuteChanged);

        now = at(after);
        clock.tick();
        const Shown shown = Shown::of(clock);
        QCOMPARE((QStringList{shown.date, shown.weekday, shown.hour, shown.minute}), expected);
        QCOMPARE((QList<int>{int(dates.size()), int(hours.size()), int(minutes.size())}), notified);
        QCOMPARE(clock.accessibleName(),
                 QStringLiteral("当前时间 %1 %2 %3:%4").arg(expected[0], expected[1], expected[2], expected[3]));
    }

    // Armed to the next minute boundary from the time read, every time: no drift.
    void armsToTheNextMinute_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("interval");
        // The interval is the time left in the minute plus 5 ms: 60,000 - 30,250 + 5 = 29,755. The
        // last row has 1 ms left and gives 6.
        QTest::newRow("mid-minute") << "2024-03-05 09:59:30.250" << 29'755;
        QTest::newRow("just past the boundary") << "2024-03-05 10:00:00.005" << 60'000;
        QTest::newRow("last millisecond") << "2024-03-05 10:00:59.999" << 6;
    }
    void armsToTheNextMinute()
    {
        QFETCH(QString, now);
        QFETCH(int, interval);
        QDateTime current = at(now);
        DesktopLiveClock clock([&current] { return current; });
        QVERIFY(clock.isTicking());
        QCOMPARE(clock.nextTickIntervalMs(), interval);
        // Moves the time on by exactly the armed interval. From 30.250 s, 29.755 s later is 5 ms
        // past the minute, so the next interval is 59,995 + 5 = 60,000.
        current = current.addMSecs(interval);
        clock.tick();
        QVERIFY(clock.isTicking());
        QCOMPARE(clock.nextTickIntervalMs(), 60'000);
    }

    // The timer really fires at the boundary: a clock 10 ms before a minute
    // turns within a short wait, not after a fixed 60 s.
    void timerFiresAtTheBoundary()
    {
        // Started before the clock is built, because the clock's time is the fixed base plus what
        // this timer has measured.
        QElapsedTimer elapsed;
        elapsed.start();
        const QDateTime base = at(QStringLiteral("2024-03-05 09:59:59.990"));
        DesktopLiveClock clock([&] { return base.addMSecs(elapsed.elapsed()); });
        QCOMPARE(clock.minute(), QStringLiteral("59"));
        QSignalSpy minutes(&clock, &DesktopLiveClock::minuteChanged);
        // Returns as soon as the signal arrives; the 5 seconds are only an upper limit, well below
        // the 60 s of a fixed interval.
        QVERIFY(minutes.wait(5000));
        QCOMPARE(clock.hour(), QStringLiteral("10"));
        QCOMPARE(clock.minute(), QStringLiteral("00"));
    }
};

TVR_TEST_GUILESS_MAIN(TstDesktopLiveClock)
#include "tst_desktop_live_clock.moc"
