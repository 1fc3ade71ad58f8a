/*
 * Checks how a theme mode reaches ThemeModeController and what a change sets off: restoring from a
 * stored string, changing with or without a transition runner, and following the platform's dark
 * setting. setThemeMode returns a coroutine task, so the tests block on it with QCoro::waitFor
 * before they read the outcome. The controller stores its mode through the shared Preferences
 * instance, which is pointed at a new file before each case. The runner tests install lambdas as
 * runners and record callbacks, signals and stored values to pin down their order.
 */
#include "common/preferences.h"
#include "design/theme_mode_controller.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tvr;
using Mode = ThemeModeController::Mode;

// Qt Test finds the private slots through the meta-object. Since this Q_OBJECT class is defined in
// a .cpp file, the .moc include at the end has to stay, after the class.
class TstThemeModeController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again for every data row. The counter gives
    // prefs-1.ini, prefs-2.ini and so on, so a mode stored by one case is not seen by the next.
    // Tests that expect the key to be absent depend on this.
    void init()
    {
        QVERIFY(m_dir.isValid());
        Preferences::useFile(m_dir.filePath(QStringLiteral("prefs-%1.ini").arg(++m_file)));
    }

    // Matching is case-sensitive, so "Dark" is as unknown as any other text and falls back to
    // System. An empty string and a key that was never written end up there too, but they are
    // separate rows because they take different routes into load.
    void restore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << int(ThemeModeController::Dark);
        QTest::newRow("light") << QVariant(QStringLiteral("light")) << int(ThemeModeController::Light);
        QTest::newRow("system") << QVariant(QStringLiteral("system")) << int(ThemeModeController::System);
        QTest::newRow("Dark is unknown") << QVariant(QStringLiteral("Dark")) << int(ThemeModeController::System);
        QTest::newRow("empty") << QVariant(QString()) << int(ThemeModeController::System);
        QTest::newRow("missing") << QVariant() << int(ThemeModeController::System);
    }

    void restore()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, mode);
        // QVariant(QString()) is valid, so the "empty" row does write the key. Only the "missing"
        // row, with its invalid QVariant, skips the write. The value must be in place before load
        // is called.
        if (stored.isValid())
            Preferences::instance().setString(ThemeModeController::kPreferenceKey, stored.toString());
        const auto controller = ThemeModeController::load();
        QCOMPARE(int(controller->themeMode()), mode);
    }

    void choosingTheCurrentModeDoesNothing()
    {
        ThemeModeController controller(ThemeModeController::Dark);
        QSignalSpy changed(&controller, &ThemeModeController::themeModeChanged);
        bool before = false;
        // The call passes a callback and an origin, so the early exit is checked for a full
        // request and not just a bare one. The callback must stay uncalled, or a picker would
        // close for a change that never happens.
        QCoro::waitFor(controller.setThemeMode(ThemeModeController::Dark, [&] { before = true; }, QPointF(3, 4)));
        QVERIFY(!before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!Preferences::instance().contains(ThemeModeController::kPreferenceKey));
    }

    // An animated change needs both a runner and an origin. Each row leaves out one of them, and
    // both must end on the same direct path.
    void changeWithoutRunnerAppliesThenStores_data()
    {
        QTest::addColumn<bool>("withRunner");
        QTest::newRow("no runner, with origin") << false;
        QTest::newRow("runner, no origin") << true;
    }

    void changeWithoutRunnerAppliesThenStores()
    {
        QFETCH(bool, withRunner);
        ThemeModeController controller(ThemeModeController::Light);
        bool runnerCalled = false;
        if (withRunner) {
            // This runner only notes that it was called. It must stay unused here, because the row
            // that installs it passes an empty origin.
            controller.setTransitionRunner(this, [&](QPointF, auto, auto) -> QCoro::Task<void> {
                runnerCalled = true;
                co_return;
            });
        }
        QStringList steps;
        // Each entry captures what the preference holds at the moment the signal arrives.
        // "applied:none" shows that the mode is announced before it is written; a write that came
        // first would give "applied:dark".
        connect(&controller, &ThemeModeController::themeModeChanged, this, [&] {
            steps << QStringLiteral("applied:%1").arg(
                Preferences::instance().string(ThemeModeController::kPreferenceKey).value_or(QStringLiteral("none")));
        });
        std::optional<QPointF> origin;
        if (!withRunner)
            origin = QPointF(10, 10);
        // waitFor does not return until the task has ended, so the store that follows the signal
        // is done before the checks, and the locals captured by reference outlive the coroutine.
        QCoro::waitFor(controller.setThemeMode(ThemeModeController::Dark, [&] { steps << QStringLiteral("before"); },
                                               origin));
        QVERIFY(!runnerCalled);
        // The picker closes first, then the theme changes, and only then is the mode written.
        QCOMPARE(steps, (QStringList{QStringLiteral("before"), QStringLiteral("applied:none")}));
        QCOMPARE(controller.themeMode(), ThemeModeController::Dark);
        QVERIFY(controller.isDark());
        QCOMPARE(Preferences::instance().string(ThemeModeController::kPreferenceKey), QStringLiteral("dark"));
    }

    // A runner may call its callbacks more than once, and the controller acts on the first call of
    // each. This runner calls both twice, yet one callback run and one signal are expected.
    void runnerCallbacksActOnce()
    {
        ThemeModeController controller(ThemeModeController::Dark);
        QPointF seenOrigin;
        // Starts as true so that the check at the end fails if the runner never gets as far as
        // reading the preference.
        bool storedDuringRun = true;
        controller.setTransitionRunner(this, [&](QPointF origin, std::function<void()> before,
                                                 std::function<void()> apply) -> QCoro::Task<void> {
            seenOrigin = origin;
            before();
            before();
            apply();
            apply();
            const auto runTime = std::chrono::milliseconds(10);
            // The pause leaves a real gap between apply and the read below. A store made straight
            // after apply would be seen there, so the test shows that the write waits for the
            // runner's task to finish.
            co_await QCoro::sleepFor(runTime);
            storedDuringRun = Preferences::instance().contains(ThemeModeController::kPreferenceKey);
        });
        int beforeCalls = 0;
        QSignalSpy changed(&controller, &ThemeModeController::themeModeChanged);
        QCoro::waitFor(controller.setThemeMode(ThemeModeController::Light, [&] { ++beforeCalls; }, QPointF(5, 6)));
        QCOMPARE(seenOrigin, QPointF(5, 6));
        QCOMPARE(beforeCalls, 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!storedDuringRun);
        QCOMPARE(Preferences::instance().string(ThemeModeController::kPreferenceKey), QStringLiteral("light"));
    }

    // The runner's task ends without touching either callback. The controller must then make up
    // for both, or the picker would stay open and the user's choice would be lost. QPointF() is
    // the point (0, 0), which still counts as an origin, unlike an empty optional.
    void runnerThatNeverAppliesStillChangesTheMode()
    {
        ThemeModeController controller(ThemeModeController::Light);
        controller.setTransitionRunner(this, [](QPointF, auto, auto) -> QCoro::Task<void> { co_return; });
        bool before = false;
        QCoro::waitFor(controller.setThemeMode(ThemeModeController::Dark, [&] { before = true; }, QPointF()));
        QVERIFY(before);
        QCOMPARE(controller.themeMode(), ThemeModeController::Dark);
    }

    void twoQuickChangesApplyInCallOrder()
    {
        ThemeModeController controller(ThemeModeController::Light);
        // A runner that applies at once and finishes later, as the reveal does.
        controller.setTransitionRunner(this, [](QPointF, std::function<void()> before,
                                                std::function<void()> apply) -> QCoro::Task<void> {
            before();
            apply();
            const auto runTime = std::chrono::milliseconds(20);
            co_await QCoro::sleepFor(runTime);
        });
        QList<Mode> applied;
        // Reading the mode inside the slot records the one in force at each signal, so a second
        // change that overtook the first would show up as a different list.
        connect(&controller, &ThemeModeController::themeModeChanged, this,
                [&] { applied << controller.themeMode(); });
        auto first = controller.setThemeMode(ThemeModeController::Dark, {}, QPointF(1, 1));
        // The second call is made before the first is awaited. The runner's 20 ms pause delays the
        // stores, so the final "system" also shows that a late write from the first call does not
        // replace the newer mode.
        auto second = controller.setThemeMode(ThemeModeController::System, {}, QPointF(2, 2));
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QCOMPARE(applied, (QList<Mode>{ThemeModeController::Dark, ThemeModeController::System}));
        QCOMPARE(Preferences::instance().string(ThemeModeController::kPreferenceKey), QStringLiteral("system"));
    }

    // A runner belongs to the object passed along with it, and detaching needs that same object.
    // This keeps one owner from removing a runner that another has installed.
    void detachOnlyByItsOwner()
    {
        ThemeModeController controller;
        QObject owner, other;
        controller.setTransitionRunner(&owner, [](QPointF, auto, auto) -> QCoro::Task<void> { co_return; });
        controller.detachTransitionRunner(&other);
        QVERIFY(controller.hasTransitionRunner());
        controller.detachTransitionRunner(&owner);
        QVERIFY(!controller.hasTransitionRunner());
    }

    void systemModeFollowsThePlatform()
    {
        ThemeModeController controller(ThemeModeController::System);
        // Sets a known start before the spy is attached, so the controller's initial platform
        // value cannot affect the count. The single darkChanged then comes from the step from
        // false to true.
        controller.setSystemDark(false);
        QSignalSpy dark(&controller, &ThemeModeController::darkChanged);
        controller.setSystemDark(true);
        QVERIFY(controller.isDark());
        QCOMPARE(dark.count(), 1);
        // The platform value is still dark here, so isDark turning false shows that an explicit
        // mode overrides it.
        QCoro::waitFor(controller.setThemeMode(ThemeModeController::Light));
        QVERIFY(!controller.isDark());
    }

private:
    // One directory serves the whole test object and is removed along with it; the numbered files
    // inside keep the cases apart.
    QTemporaryDir m_dir;
    int m_file = 0;
};

TVR_TEST_MAIN(TstThemeModeController)
#include "tst_theme_mode_controller.moc"
