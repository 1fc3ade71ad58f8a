#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tvr {

// A pending one-shot callback. Destroying the handle cancels it, so an owner
// that keeps its handles as members can never be called back after it died.
class OneShotTimerHandle
{
public:
    virtual ~OneShotTimerHandle() = default;
};

// Starts a one-shot timer. Owners take the factory so tests can fire timers
// by hand instead of waiting.
using OneShotTimerFactory =
    std::function<std::unique_ptr<OneShotTimerHandle>(std::chrono::milliseconds interval, std::function<void()> fire)>;

// Timers of the event loop of the calling thread.
OneShotTimerFactory eventLoopOneShotTimers();

} // namespace tvr
