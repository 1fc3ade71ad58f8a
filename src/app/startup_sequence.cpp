/*
 * Runs start-up as a fixed chain of awaited steps, and then joins the entered application to push
 * handling. Readiness is reported at once, while heap trimming, restoring pending opens and push
 * initialisation wait for the end of a frame.
 */
#include "app/startup_sequence.h"

#include "common/jpush_service.h"
#include "common/task_launcher.h"
#include "navigation/push_open_coordinator.h"

#include <QDebug>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tvr {

// The steps are held by reference across suspensions, so they must outlive the returned task. An
// exception from one step skips all that follow.
QCoro::Task<void> runStartup(StartupSteps &steps)
{
    steps.initializeToolkit();
    co_await steps.initializePlatformWebView();
    co_await steps.initializeAppVersion();
    co_await steps.initializeUserAgent();
    co_await steps.restoreAuth();
    co_await steps.loadThemeMode();
    steps.tellCoordinatorAuthenticated();
    steps.installPushOpenHandler();
    steps.runApplication();
}

void releaseFreedHeapMemory()
{
#if defined(__GLIBC__)
    // Every arena, not only the main one: the render thread has its own.
    malloc_trim(0);
#endif
}

StartupCallbacks::StartupCallbacks(PushOpenCoordinator &coordinator, JPushService &push, PostFrameScheduler scheduler,
                                   PostFrameWork afterFirstFrame)
    : m_coordinator(coordinator)
    , m_push(push)
    , m_scheduler(std::move(scheduler))
    , m_afterFirstFrame(afterFirstFrame ? std::move(afterFirstFrame) : PostFrameWork([] {
        // Walking every arena takes a while: off the UI thread, which draws on.
        QThreadPool::globalInstance()->start(&releaseFreedHeapMemory);
    }))
{
}

void StartupCallbacks::handleStartupReady()
{
    m_coordinator.setStartupReady();
    if (!m_postFrameScheduled) {
        // Set before scheduling, so a repeated call still reports readiness and flushes, but does
        // not queue the frame work twice. The queued callback captures this, so the object must
        // live until it has run.
        m_postFrameScheduled = true;
        m_scheduler([this] {
            // The first page is on screen: what building it freed goes back now.
            m_afterFirstFrame();
            launchTask(initializePlatformServicesAfterFirstFrame(), QStringLiteral("platform services after the first frame"));
        });
    }
    launchTask(m_push.flushPendingNotificationOpen(), QStringLiteral("pending notification open"));
}

QCoro::Task<void> StartupCallbacks::initializePlatformServicesAfterFirstFrame()
{
    // Push initialisation starts only when the restore has completed.
    co_await m_coordinator.restorePending();
    m_push.init();
}

QCoro::Task<void> StartupCallbacks::handlePushOpen(JPushNotificationPayload payload)
{
    qDebug().noquote() << QStringLiteral("[JPushDebug] app open handler -> ") + payload.summary();
    QCoro::Task<void> handling = m_coordinator.handle(payload.envelope());
    co_await std::move(handling);
}

} // namespace tvr
