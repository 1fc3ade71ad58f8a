#pragma once

#include "domain/models/push_envelope.h"

#include <QCoroTask>

#include <functional>

namespace tvr {

class PushOpenCoordinator;
class JPushService;

// The steps of start-up, each finished before the next begins. The real steps
// live in the client's bootstrap; tests substitute a recording implementation.
class StartupSteps
{
public:
    virtual ~StartupSteps() = default;
    virtual void initializeToolkit() = 0;
    virtual QCoro::Task<void> initializePlatformWebView() = 0;
    virtual QCoro::Task<void> initializeAppVersion() = 0;
    virtual QCoro::Task<void> initializeUserAgent() = 0;
    virtual QCoro::Task<void> restoreAuth() = 0;
    virtual QCoro::Task<void> loadThemeMode() = 0;
    virtual void tellCoordinatorAuthenticated() = 0;
    virtual void installPushOpenHandler() = 0;
    virtual void runApplication() = 0;
};

QCoro::Task<void> runStartup(StartupSteps &steps);

// The two callbacks that connect start-up with push.
class StartupCallbacks
{
public:
    // Registers a callback for the end of the next frame.
    using PostFrameScheduler = std::function<void(std::function<void()>)>;

    StartupCallbacks(PushOpenCoordinator &coordinator, JPushService &push, PostFrameScheduler scheduler);

    // Called by the update gate when the user may enter the application.
    void handleStartupReady();
    QCoro::Task<void> handlePushOpen(JPushNotificationPayload payload);

    bool postFrameStartScheduled() const { return m_postFrameScheduled; }

private:
    QCoro::Task<void> initializePlatformServicesAfterFirstFrame();

    PushOpenCoordinator &m_coordinator;
    JPushService &m_push;
    PostFrameScheduler m_scheduler;
    bool m_postFrameScheduled = false;
};

} // namespace tvr
