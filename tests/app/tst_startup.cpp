#include "app/my_app.h"
#include "app/startup_sequence.h"
#include "common/auth_manager.h"
#include "common/jpush_service.h"
#include "common/preferences.h"
#include "navigation/app_session_controller.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace tvr;

namespace {

// Records every step; the asynchronous ones really suspend, so a step that
// did not wait for the one before it shows up out of order.
class RecordingSteps final : public StartupSteps
{
public:
    QStringList log;

    void initializeToolkit() override { log << "toolkit"; }
    QCoro::Task<void> initializePlatformWebView() override { const char *name = "webview"; co_await step(name); }
    QCoro::Task<void> initializeAppVersion() override { const char *name = "app-version"; co_await step(name); }
    QCoro::Task<void> initializeUserAgent() override { const char *name = "user-agent"; co_await step(name); }
    QCoro::Task<void> restoreAuth() override { const char *name = "restore-auth"; co_await step(name); }
    QCoro::Task<void> loadThemeMode() override { const char *name = "theme-mode"; co_await step(name); }
    void tellCoordinatorAuthenticated() override { log << "coordinator-auth"; }
    void installPushOpenHandler() override { log << "push-handler"; }
    void runApplication() override { log << "run-app"; }

private:
    // Logs a begin, gives the event loop a turn of at least 1 ms, then logs an end. For "webview"
    // that is "webview-begin" and later "webview-end"; a step started too early would put its
    // entry between the two.
    QCoro::Task<void> step(const char *name)
    {
        log << QString::fromLatin1(name) + "-begin";
        const auto stepTime = std::chrono::milliseconds(1);
        co_await QCoro::sleepFor(stepTime);
        log << QString::fromLatin1(name) + "-end";
    }
};

class RecordingExecutor final : public PushActionExecutor
{
public:
    QStringList executed;
    bool suspends = false; // waits one event-loop turn, as a real page push does
    QCoro::Task<bool> execute(PushAction action) override
    {
        // Logged before any wait, so an id in the list means that its execution has started, not
        // that it has finished.
        executed << action.envelope().messageId;
        const auto turn = std::chrono::milliseconds(1);
        if (suspends)
            co_await QCoro::sleepFor(turn);
        co_return true;
    }
};

// Resident pages of this process, in bytes.
qint64 residentBytes()
{
    // The second field of statm is the resident size in pages, counted here as 4096 bytes each:
    // 1000 pages give 4096000 bytes. An unreadable or short file gives -1, which the caller's
    // check for a positive value catches.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : -1;
}

// Opens differ only in their message id, so the ids an executor logs tell which ones ran and in
// what order.
JPushNotificationPayload reportOpen(const QString &messageId)
{
    return JPushNotificationPayload{QStringLiteral("jpush"), messageId, {}, {},
                                    Json{{"go_detail", "report"}, {"go_index", "42"}}};
}

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    void init()
    {
        m_sandbox.reset();
    }

    void stepsRunStrictlyInOrder()
    {
        RecordingSteps steps;
        QCoro::waitFor(runStartup(steps));
        // Fourteen entries: one for each of the four plain steps and a begin and end pair for each
        // of the five that suspend. The login state must be restored before the coordinator is
        // told of it, and the application runs last.
        const QStringList expected{"toolkit",           "webview-begin",     "webview-end",    "app-version-begin",
                                   "app-version-end",   "user-agent-begin",  "user-agent-end", "restore-auth-begin",
                                   "restore-auth-end",  "theme-mode-begin",  "theme-mode-end", "coordinator-auth",
                                   "push-handler",      "run-app"};
        QCOMPARE(steps.log, expected);
    }

    void startupReadySchedulesPostFrameStartOnce()
    {
        PushOpenCoordinator coordinator;
        auto &push = JPushService::instance();
        // Holds the scheduled work without running it, so the test can count it and choose the
        // moment it runs.
        QList<std::function<void()>> scheduled;
        StartupCallbacks callbacks(coordinator, push, [&](std::function<void()> f) { scheduled.append(std::move(f)); });
        QStringList opened;
        push.setOpenHandler([&](JPushNotificationPayload p) -> QCoro::Task<void> {
            opened << p.messageId;
            co_return;
        });

        push.notificationOpened(JPushNotificationPayload{"jpush", "m1", {}, {}, Json::object()});
        callbacks.handleStartupReady();
        QVERIFY(coordinator.isStartupReady());
        QCOMPARE(scheduled.size(), 1);
        QCOMPARE(opened, QStringList{"m1"});

        push.notificationOpened(JPushNotificationPayload{"jpush", "m2", {}, {}, Json::object()});
        // A second call must add nothing to the list: the count stays at 1 although another push
        // has arrived in between.
        callbacks.handleStartupReady();
        QCOMPARE(scheduled.size(), 1);
        QCOMPARE(opened, (QStringList{"m1", "m2"}));

        // Readiness alone only schedules the start of the push service. The service is initialized
        // after the scheduled work has run, and not necessarily before that call returns, hence
        // the waiting check.
        QVERIFY(!push.isInitialized());
        scheduled.first()();
        QTRY_VERIFY(push.isInitialized());
    }

    // The work after the first frame runs once, and only once that frame is over.
    void postFrameWorkRunsOnceAfterTheFirstFrame()
    {
        PushOpenCoordinator coordinator;
        QList<std::function<void()>> scheduled;
        int released = 0;
        // The last argument is the work to do once the frame is over; here it only counts its
        // calls.
        StartupCallbacks callbacks(
            coordinator, JPushService::instance(), [&](std::function<void()> f) { scheduled.append(std::move(f)); },
            [&] { ++released; });
        callbacks.handleStartupReady();
        callbacks.handleStartupReady();
        QCOMPARE(scheduled.size(), 1);
        // Still zero after two calls: the work belongs to the scheduled function, not to
        // handleStartupReady() itself.
        QCOMPARE(released, 0);
        scheduled.first()();
        QCOMPARE(released, 1);
    }

    // Freed heap pages that the allocator keeps below a live block go back to the system.
    void freedHeapMemoryIsReturned()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the allocator is not glibc's");
#else
        // 4096 blocks of 16 KiB make 64 MiB, large enough to stand out from other changes in the
        // resident size.
        constexpr int kBlocks = 4096;
        constexpr size_t kBlockSize = 16 * 1024; // below the allocator's mmap threshold: from the heap
        std::vector<void *> blocks;
        // Reserved up front, so the list does not reallocate while the blocks are being laid out.
        blocks.reserve(kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            void *block = std::malloc(kBlockSize);
            QVERIFY(block);
            // Memory counts as resident only once it is touched, so each block is written in full.
            std::memset(block, 0x5a, kBlockSize);
            blocks.push_back(block);
        }
        // The last block stays: the freed ones lie below it, so free() alone cannot trim them.
        for (int i = 0; i + 1 < kBlocks; ++i)
            std::free(blocks[i]);
        const qint64 before = residentBytes();
        QVERIFY(before > 0);
        releaseFreedHeapMemory();
        const qint64 after = residentBytes();
        // Freed only after the second measurement: without this block on top, free() could trim
        // the heap by itself and the result would say nothing about the call under test.
        std::free(blocks.back());
        // At least half of the 64 MiB must have gone back, so more than 32 MiB. The margin allows
        // for pages that stay resident for other reasons.
        QVERIFY2(before - after > qint64(kBlocks) * qint64(kBlockSize) / 2,
                 qPrintable(QStringLiteral("resident %1 -> %2 bytes").arg(before).arg(after)));
#endif
    }

    void pushOpenWaitsForEveryGate()
    {
        PushOpenCoordinator coordinator;
        RecordingExecutor executor;
        // The scheduled work is dropped, since this test is only about the gates.
        StartupCallbacks callbacks(coordinator, JPushService::instance(), [](std::function<void()>) {});
        coordinator.setAuthenticated(true);
        // Returns although no executor is set yet: handling an open puts it in the queue and does
        // not wait for its execution.
        QCoro::waitFor(callbacks.handlePushOpen(reportOpen(QStringLiteral("early"))));
        coordinator.setExecutor(&executor);
        coordinator.setNavigationReady(true);
        // Login, executor and navigation are in place, so start-up readiness is the one gate left,
        // and opening it must be enough to run the queued push.
        QVERIFY(executor.executed.isEmpty());
        callbacks.handleStartupReady();
        QTRY_COMPARE(executor.executed, QStringList{"early"});
        // The entry leaves the queue once its execution has returned.
        QTRY_COMPARE(coordinator.queuedCount(), 0);
    }

    // A full queue drops its oldest entry, which may be the one being
    // executed; its completion must then not drop a newer, unopened one.
    void overflowDuringAnExecutionLosesNoNewerPush()
    {
        PushOpenCoordinator coordinator;
        RecordingExecutor executor;
        // Keeps the first execution unfinished while the loop below adds the other pushes.
        executor.suspends = true;
        coordinator.setExecutor(&executor);
        coordinator.setAuthenticated(true);
        coordinator.setNavigationReady(true);
        coordinator.setStartupReady();

        QStringList ids;
        // Runs one time more than the queue has places. With five places, m0 to m5 arrive, and m5
        // pushes out m0, which is still being executed.
        for (int i = 0; i <= PushOpenCoordinator::kMaxQueued; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            coordinator.handle(reportOpen(id).envelope());
            ids << id;
        }
        // m0 is out with the executor; m1..m5 arrived before it came back.
        QCOMPARE(executor.executed, QStringList{"m0"});
        // If the end of m0 removed whatever stood first in the queue, m1 would vanish unopened and
        // the list would never be complete.
        QTRY_COMPARE(executor.executed, ids);
        // The last execution is still suspended when it shows up above.
        QTRY_COMPARE(coordinator.queuedCount(), 0);
    }

    void rootAppTakesStoredSession_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("firstLocation");
        // A stored session starts on the home route. Without one the login page comes first and
        // carries the wanted route, "/", percent-encoded as its redirect.
        QTest::newRow("stored session") << true << "/";
        QTest::newRow("no session") << false << "/login?redirect=%2F";
    }

    void rootAppTakesStoredSession()
    {
        QFETCH(bool, stored);
        QFETCH(QString, firstLocation);
        // Has to come before the app is built: the checks right after its constructor expect the
        // session to be known already.
        if (stored)
            QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), {}, Json::object()));
        PushOpenCoordinator coordinator;
        HomeNavigationController home;
        MyApp app(coordinator, home);
        QCOMPARE(coordinator.isAuthenticated(), stored);
        QCOMPARE(app.sessionController()->isLoggedIn(), stored);
        // Knowing the session does not open the navigation gate; that happens with the first
        // frame, at the end of this test.
        QVERIFY(!coordinator.isNavigationReady());

        QObject navigator;
        app.navigation()->setNavigator(&navigator);
        QSignalSpy replaced(app.navigation(), &NativeAppNavigation::replaceAllRequested);
        app.navigation()->showInitialRoute();
        // The initial route replaces the whole stack, and does so once. The location is the third
        // argument of this signal.
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.first().at(2).toString(), firstLocation);

        app.handleFirstFrame();
        QVERIFY(coordinator.isNavigationReady());
    }

    void twoAuthErrorsReturnToLoginOnce()
    {
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), {}, Json::object()));
        PushOpenCoordinator coordinator;
        HomeNavigationController home;
        MyApp app(coordinator, home);
        QObject navigator;
        app.navigation()->setNavigator(&navigator);
        QSignalSpy replaced(app.navigation(), &NativeAppNavigation::replaceAllRequested);

        // Two requests can fail with the same expired session. The first call ends it, and the
        // second must not send the user to the login page again.
        app.handleAuthExpired();
        app.handleAuthExpired();

        // Checked without running the event loop, so the return to the login page must happen
        // within the calls.
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.first().at(2).toString(), QStringLiteral("/login"));
        QVERIFY(!app.sessionController()->isLoggedIn());
        QVERIFY(!coordinator.isAuthenticated());
    }

    void disposingRootClosesNavigationGate()
    {
        PushOpenCoordinator coordinator;
        HomeNavigationController home;
        {
            // The inner scope destroys the app while the coordinator lives on, so the gate can be
            // read after it. Left open, it would let a push through to a navigation that no longer
            // exists.
            MyApp app(coordinator, home);
            app.handleFirstFrame();
            QVERIFY(coordinator.isNavigationReady());
        }
        QVERIFY(!coordinator.isNavigationReady());
    }
};

TVR_TEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
