/*
 * Measures how long the process took to show its first useful frame and prints it once, when the
 * environment asks for it. A check before each frame arms the report as soon as a wanted item is
 * visible, and the next buffer swap prints the time. The two handlers may run on different
 * threads, so they share only atomic flags.
 */
#include "views/app/first_frame_report.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace tvr {

namespace {

// Searches the item tree depth first. An invisible item ends its branch, so a match counts only if
// its ancestors up to the starting item are visible too.
bool showsItem(QQuickItem *item, const QStringList &objectNames)
{
    if (!item || !item->isVisible())
        return false;
    if (objectNames.contains(item->objectName()))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem *child) { return showsItem(child, objectNames); });
}

} // namespace

double millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Field 22 (start time in clock ticks after boot) counts from the field after the command's ")".
    const QByteArray line = stat.readAll();
    // The command name may itself contain ")" or spaces, so the last ")" is the reliable mark.
    // Skipping ") " puts field 3 at index 0, and so field 22 at index 19.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    // At 100 ticks per second, 12345 ticks become 123450 ms after boot.
    const double startMs = fields.at(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    // This clock counts from boot and includes time in suspend, matching the base of the start
    // time.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startMs;
}

void reportFirstFrameWhenAsked(QQuickWindow *window, const QStringList &objectNames)
{
    if (!window || qEnvironmentVariableIntValue("TVR_BENCH_FIRST_FRAME") != 1)
        return;
    // Armed on the GUI thread once the item is in the frame being prepared;
    // the swap may be reported from the render thread.
    struct State
    {
        std::atomic_bool armed{false};
        std::atomic_bool reported{false};
    };
    auto state = std::make_shared<State>();
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [window, objectNames, state] {
        if (!state->armed && (objectNames.isEmpty() || showsItem(window->contentItem(), objectNames)))
            state->armed = true;
    });
    // The direct connection takes the time at the swap itself, not after a queued trip to the GUI
    // thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state] {
            // armed is tested first, so swaps before the item shows do not use up the single
            // report; exchange() lets only one swap print.
            if (!state->armed || state->reported.exchange(true))
                return;
            std::printf("first-frame %.1f\n", millisecondsSinceProcessStart());
            std::fflush(stdout);
        },
        Qt::DirectConnection);
    // Requests a frame in case the window is idle.
    window->update();
}

} // namespace tvr
