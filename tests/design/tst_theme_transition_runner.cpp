/*
 * Drives a ThemeTransitionRunner on a shown window and checks that a reveal always winds up in the
 * same state. One data-driven test starts the reveal through the controller, waits for the
 * animation to appear as a child of the runner, then leaves, stops or deletes it. The window has
 * to be exposed before the reveal is started.
 */
#include "common/preferences.h"
#include "design/theme_mode_controller.h"
#include "support/test_main.h"
#include "widgets/theme_transition_runner.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QtTest>

using namespace tvr;

// The reveal's end does not depend on how its animation goes: whatever stops
// or destroys it, the snapshot leaves the screen.
class TstThemeTransitionRunner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Runs once, so the rows share one file. That does not mix them up, because each row builds
    // its controller with an explicit Light instead of loading the stored mode.
    void initTestCase()
    {
        Preferences::useFile(m_dir.filePath(QStringLiteral("prefs.ini")));
    }

    void revealEndsWhateverHappensToItsAnimation_data()
    {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("runs to its end") << "none";
        QTest::newRow("stopped by someone else") << "stop";
        QTest::newRow("destroyed while running") << "delete";
        QTest::newRow("stopped, then destroyed before the stop is delivered") << "stop-delete";
    }

    void revealEndsWhateverHappensToItsAnimation()
    {
        QFETCH(QString, interruption);
        QQuickWindow window;
        window.resize(200, 300);
        QQuickItem target(window.contentItem());
        target.setSize(QSizeF(200, 300));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ThemeModeController controller(ThemeModeController::Light);
        ThemeTransitionRunner runner;
        // At 60000 ms the animation cannot end by itself within the 3000 ms wait below, so those
        // rows pass only through the interruption.
        runner.setDuration(interruption == "none" ? 100 : 60000);
        runner.setTarget(&target);
        runner.setController(&controller);
        QSignalSpy finished(&runner, &ThemeTransitionRunner::revealFinished);

        controller.selectThemeMode(ThemeModeController::Dark, QPointF(10, 10));
        QTRY_VERIFY(runner.isRevealing());
        QTRY_VERIFY(runner.findChild<QVariantAnimation *>());
        QPointer<QVariantAnimation> animation = runner.findChild<QVariantAnimation *>();
        QVERIFY(controller.isDark());

        // "stop-delete" meets both conditions, so the animation is stopped and then destroyed with
        // no event loop run in between. "none" meets neither.
        if (interruption.startsWith("stop"))
            animation->stop();
        if (interruption.endsWith("delete"))
            delete animation.data();

        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRevealing(), 3000);
        QCOMPARE(runner.radius(), 0.0);
        // Stopping and then destroying gives the reveal two reasons to end, yet the signal must
        // come once.
        QCOMPARE(finished.count(), 1);
        // The runner does not keep a stopped animation around.
        QTRY_VERIFY(!runner.findChild<QVariantAnimation *>());
    }
};

TVR_TEST_MAIN(TstThemeTransitionRunner)
#include "tst_theme_transition_runner.moc"
