#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

// Frame helpers, for the benches that link Qt Quick.
#if __has_include(<QQuickWindow>)
#include <QElapsedTimer>
#include <QQuickWindow>
#define TVR_BENCH_HAS_QUICK 1
#endif

namespace tvr::bench {

// A kB value of /proc/self/status ("VmRSS", "VmHWM"); -1 when unreadable.
inline qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Runs the event loop until `done` holds or the time is up; never sleeps the
// thread, so a stall meter sees only real work.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeoutMs);
    loop.exec();
    return done();
}

// The value below which a share `p` (0..1) of the values lie, nearest rank; 0 when empty.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5)));
}

inline const char *verdict(double value, double budget)
{
    return value <= budget ? "within budget" : "over budget";
}

#ifdef TVR_BENCH_HAS_QUICK
// Lets the window render `frames` frames (each at most 250 ms).
inline void waitFrames(QQuickWindow &window, int frames)
{
    for (int i = 0; i < frames; ++i) {
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        window.update();
        loop.exec();
    }
}

// The UI-thread work of the frame that shows `change` (e.g. one scroll step):
// the change itself (delegates created or moved) and the frame from the end
// of its animations to its swap (polish, sync, render with the basic render
// loop). Idle time between them, waiting for the frame, is not counted.
struct FrameWork
{
    double changeMs = 0;
    double renderMs = 0;
    double totalMs() const { return changeMs + renderMs; }
};

inline FrameWork frameWork(QQuickWindow &window, const std::function<void()> &change)
{
    QElapsedTimer clock;
    clock.start();
    qint64 animatingAt = 0;
    qint64 swapped = 0;
    const auto animating = QObject::connect(&window, &QQuickWindow::afterAnimating, &window,
                                            [&] { animatingAt = clock.nsecsElapsed(); });
    change();
    FrameWork work;
    work.changeMs = clock.nsecsElapsed() / 1e6;
    animatingAt = 0;
    QEventLoop loop;
    const auto done = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = clock.nsecsElapsed();
        loop.quit();
    });
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    QObject::disconnect(animating);
    QObject::disconnect(done);
    work.renderMs = animatingAt && swapped ? (swapped - animatingAt) / 1e6 : 0;
    return work;
}
#endif

} // namespace tvr::bench
