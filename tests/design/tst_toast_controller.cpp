/*
 * Checks the list of toasts that ToastController keeps: how long they last, how older ones shrink
 * and what removes them. A new toast enters at the front of the model and leaves by timeout,
 * dismissal, overflow or reset. Time comes from two places: a replaceable clock behind
 * remainingMs, and real timers that need the event loop. AppToast posts to one shared instance,
 * while the other tests build their own controllers.
 */
#include "common/app_toast.h"
#include "common/toast_controller.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace tvr;

class TstToastController : public QObject
{
    Q_OBJECT

private slots:
    void durations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("ms");
        QTest::newRow("success") << int(ToastController::Success) << 2000;
        QTest::newRow("info") << int(ToastController::Info) << 3000;
        QTest::newRow("warning") << int(ToastController::Warning) << 4000;
        QTest::newRow("error") << int(ToastController::Error) << 5000;
    }

    void durations()
    {
        QFETCH(int, kind);
        QFETCH(int, ms);
        ToastController toasts;
        qint64 now = 1000;
        // The lambda holds now by reference, so assigning to the variable moves the controller's
        // clock.
        toasts.setClock([&] { return now; });
        const QString id = toasts.show(ToastController::Kind(kind), QStringLiteral("m"));
        QCOMPARE(toasts.data(toasts.index(0), ToastController::DurationRole).toInt(), ms);
        QCOMPARE(toasts.remainingMs(id), qint64(ms));
        // Stops 1 ms short of the end: for a success toast the clock goes from 1000 to 2999,
        // leaving 1 of 2000 ms. No event loop runs here, so a real timer cannot remove the toast
        // between the checks.
        now += ms - 1;
        QCOMPARE(toasts.remainingMs(id), qint64(1));
    }

    void staticOperationsUseTheSharedOverlay()
    {
        ToastController &shared = ToastController::instance();
        // The shared instance outlives this test, so it is emptied both before use and afterwards.
        shared.reset();
        const QString id = AppToast::warning(QStringLiteral("当前账号未绑定公司"));
        QCOMPARE(shared.rowCount(), 1);
        QCOMPARE(shared.data(shared.index(0), ToastController::MessageRole).toString(),
                 QStringLiteral("当前账号未绑定公司"));
        QCOMPARE(shared.data(shared.index(0), ToastController::KindRole).toInt(), int(ToastController::Warning));
        QCOMPARE(shared.visibleIds(), QStringList{id});
        shared.reset();
        QCOMPARE(shared.rowCount(), 0);
        QVERIFY(shared.visibleIds().isEmpty());
    }

    void stackingScales()
    {
        ToastController toasts;
        const QString a = toasts.success(QStringLiteral("a"));
        const QString b = toasts.info(QStringLiteral("b"));
        const QString c = toasts.warning(QStringLiteral("c"));
        // visibleIds lists the oldest first, while the model rows run newest first. So a leads
        // this list, but c sits at row 0. The scale drops by 0.04 for each newer toast: 1.0, 0.96,
        // 0.92.
        QCOMPARE(toasts.visibleIds(), (QStringList{a, b, c}));
        QCOMPARE(toasts.scaleFor(a), 0.92);
        QCOMPARE(toasts.scaleFor(b), 0.96);
        QCOMPARE(toasts.scaleFor(c), 1.0);
        // Newest first in the overlay.
        QCOMPARE(toasts.data(toasts.index(0), ToastController::ToastIdRole).toString(), c);

        QSignalSpy dismissed(&toasts, &ToastController::toastDismissed);
        // The overlay holds three toasts, so a fourth pushes out the oldest and reports its id.
        // The others move back one step: b goes from 0.96 to 0.92 and c from 1.0 to 0.96.
        const QString d = toasts.error(QStringLiteral("d"));
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(dismissed.at(0).at(0).toString(), a);
        QVERIFY(!toasts.contains(a));
        QCOMPARE(toasts.rowCount(), 3);
        QCOMPARE(toasts.visibleIds(), (QStringList{b, c, d}));
        QCOMPARE(toasts.scaleFor(b), 0.92);
        QCOMPARE(toasts.scaleFor(c), 0.96);
        QCOMPARE(toasts.scaleFor(d), 1.0);
        QCOMPARE(toasts.data(toasts.index(2), ToastController::VisualScaleRole).toReal(), 0.92);
        // An id that is not in the list gets the smallest scale, the same as the oldest of three.
        QCOMPARE(toasts.scaleFor(QStringLiteral("unknown")), 0.92);
    }

    void swipeDismissLeavesAtOnce()
    {
        ToastController toasts;
        const QString a = toasts.success(QStringLiteral("a"));
        const QString b = toasts.success(QStringLiteral("b"));
        // The row must be gone when dismiss returns, as no event loop runs before the checks. With
        // b gone, a becomes the newest and its scale rises from 0.96 to 1.0.
        toasts.dismiss(b);
        QCOMPARE(toasts.visibleIds(), QStringList{a});
        QCOMPARE(toasts.scaleFor(a), 1.0);
        QCOMPARE(toasts.rowCount(), 1);
        toasts.dismiss(b); // twice is harmless
        QCOMPARE(toasts.rowCount(), 1);
    }

    void timerEndsTheToast()
    {
        ToastController toasts;
        toasts.setDurationScale(0.01); // 20 ms for a success toast
        // The clock is left alone here, because the real timer has to fire. The short duration
        // keeps that well within the default wait of QTRY_COMPARE.
        QSignalSpy timedOut(&toasts, &ToastController::toastTimedOut);
        const QString id = toasts.success(QStringLiteral("a"));
        QTRY_COMPARE(timedOut.count(), 1);
        QCOMPARE(timedOut.at(0).at(0).toString(), id);
        QVERIFY(!toasts.contains(id));
        QVERIFY(toasts.visibleIds().isEmpty());
    }

    // The replaced clock moves only when now is assigned, while qWait lets real timers run. That
    // way the test can check the remaining time and the timer separately.
    void hoverHoldsTheTimer()
    {
        ToastController toasts;
        qint64 now = 0;
        toasts.setClock([&] { return now; });
        toasts.setDurationScale(0.01);
        const QString id = toasts.success(QStringLiteral("a"));
        now = 5; // 5 of 20 ms gone when the pointer enters
        toasts.pause(id);
        QCOMPARE(toasts.remainingMs(id), qint64(15));
        // A timer left running by pause would fire during this wait and remove the toast.
        QTest::qWait(80); // four times its whole duration
        QVERIFY(toasts.contains(id));
        now = 500;
        QCOMPARE(toasts.remainingMs(id), qint64(15)); // the clock does not run down a paused toast
        // Resuming goes on from the 15 ms saved at the pause, not from the full 20, and ignores
        // the clock's jump to 500. The clock then stands still, so it is the restarted timer that
        // must remove the toast in the last check.
        toasts.resume(id);
        QCOMPARE(toasts.remainingMs(id), qint64(15));
        QTRY_VERIFY(!toasts.contains(id));
    }

    void resetEmptiesEverything()
    {
        ToastController toasts;
        toasts.success(QStringLiteral("a"));
        toasts.error(QStringLiteral("b"));
        // Attached after both toasts are shown, so the count covers reset alone: one signal for
        // two toasts removed together. Resetting an empty list changes nothing and sends no
        // signal, so the count stays at 1.
        QSignalSpy visible(&toasts, &ToastController::visibleIdsChanged);
        toasts.reset();
        QCOMPARE(toasts.rowCount(), 0);
        QCOMPARE(visible.count(), 1);
        toasts.reset();
        QCOMPARE(visible.count(), 1);
    }
};

TVR_TEST_MAIN(TstToastController)
#include "tst_toast_controller.moc"
