#pragma once

#include <QStringList>

class QQuickWindow;

namespace tvr {

// For the start-up benchmark: with TVR_BENCH_FIRST_FRAME=1 in the environment,
// prints "first-frame <ms since process start>" to stdout once a frame that
// shows an item named in `objectNames` (any frame when empty) has been swapped.
// Does nothing otherwise.
void reportFirstFrameWhenAsked(QQuickWindow *window, const QStringList &objectNames = {});

// Milliseconds since the kernel started this process (10 ms resolution).
double millisecondsSinceProcessStart();

} // namespace tvr
