#pragma once

#include <QObject>

#include <functional>

namespace tvr {

// Runs a callback after the next frame. Views hand in the window's; tests
// hand in one they step by hand.
using FrameScheduler = std::function<void(std::function<void()>)>;

// After the next frame the window (a QQuickWindow, reached by its signal
// name so the core needs no Qt Quick) swaps; without a window, on the next
// turn of the event loop. `context` ends pending callbacks when it goes.
FrameScheduler windowFrameScheduler(QObject *window, QObject *context);

} // namespace tvr
