#include "app/startup_sequence.h"

#include "common/jpush_service.h"
#include "common/task_launcher.h"
#include "navigation/push_open_coordinator.h"

#include <QDebug>

namespace tvr {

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

StartupCallbacks::StartupCallbacks(PushOpenCoordinator &coordinator, JPushService &push, PostFrameScheduler scheduler)
    : m_coordinator(coordinator)
    , m_push(push)
    , m_scheduler(std::move(scheduler))
{
}

void StartupCallbacks::handleStartupReady()
{
    m_coordinator.setStartupReady();
    if (!m_postFrameScheduled) {
        m_postFrameScheduled = true;
        m_scheduler([this] {
            launchTask(initializePlatformServicesAfterFirstFrame(), QStringLiteral("platform services after the first frame"));
        });
    }
    launchTask(m_push.flushPendingNotificationOpen(), QStringLiteral("pending notification open"));
}

QCoro::Task<void> StartupCallbacks::initializePlatformServicesAfterFirstFrame()
{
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
