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

// Hands the pages that the allocator holds free back to the system. Start-up
// frees much of what it allocates (the QML compiler's and the shader
// compilers' working memory, on the UI and the render thread); the allocator
// keeps those pages mapped until told otherwise. A no-op outside glibc.
void releaseFreedHeapMemory();

// The two callbacks that connect start-up with push.
class StartupCallbacks
{
public:
    // Registers a callback for the end of the next frame.
    using PostFrameScheduler = std::function<void(std::function<void()>)>;

    // Runs once after the first frame of the entered application.
    using PostFrameWork = std::function<void()>;

    // Without `afterFirstFrame`, freed heap memory is handed back (releaseFreedHeapMemory, on a worker).
    StartupCallbacks(PushOpenCoordinator &coordinator, JPushService &push, PostFrameScheduler scheduler,
                     PostFrameWork afterFirstFrame = {});

    // Called by the update gate when the user may enter the application.
    void handleStartupReady();
    QCoro::Task<void> handlePushOpen(JPushNotificationPayload payload);

    bool postFrameStartScheduled() const { return m_postFrameScheduled; }

private:
    QCoro::Task<void> initializePlatformServicesAfterFirstFrame();

    PushOpenCoordinator &m_coordinator;
    JPushService &m_push;
    PostFrameScheduler m_scheduler;
    PostFrameWork m_afterFirstFrame;
    bool m_postFrameScheduled = false;
};

} // namespace tvr
