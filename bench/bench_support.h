#pragma once

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

// Frame helpers, for the benches that link Qt Quick.
#if __has_include(<QQuickWindow>)
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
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

// `pid` first, then every process below it, by /proc.
inline QList<qint64> processTree(qint64 pid)
{
    QList<qint64> all{pid};
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().simplified().split(' ')) {
            if (!child.isEmpty())
                all << processTree(child.toLongLong());
        }
    }
    return all;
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

// The UI thread's work in each frame: the time it was not waiting for
// events between two frames shown (animation step, delegate creation,
// polish, sync and render). The dispatcher says when the thread is about to
// wait; the first event delivered after that (a timer, the window system's
// socket, a posted event) is when it woke.
class FrameMeter : public QObject
{
public:
    explicit FrameMeter(QQuickWindow &window)
    {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        m_connections << QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { wake(); });
        m_connections << QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            if (m_awake) {
                m_awake = false;
                m_busy += m_clock.nsecsElapsed() - m_since;
            }
        });
        m_connections << QObject::connect(&window, &QQuickWindow::beforeSynchronizing, this,
                                          [this] { m_syncStart = m_clock.nsecsElapsed(); });
        m_connections << QObject::connect(&window, &QQuickWindow::frameSwapped, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_running) {
                m_render.push_back(m_syncStart >= m_lastFrame ? (now - m_syncStart) / 1e6 : 0.0);
                qint64 busy = m_busy;
                if (m_awake)
                    busy += now - m_since;
                m_work.push_back(busy / 1e6);
                m_intervals.push_back((now - m_lastFrame) / 1e6);
            }
            m_busy = 0;
            m_since = now;
            m_lastFrame = now;
        });
        QCoreApplication::instance()->installEventFilter(this);
        m_clock.start();
    }
    ~FrameMeter() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const auto &c : m_connections)
            QObject::disconnect(c);
    }

    bool eventFilter(QObject *, QEvent *) override
    {
        wake();
        return false;
    }

    void start()
    {
        m_work.clear();
        m_intervals.clear();
        m_render.clear();
        m_busy = 0;
        m_since = m_lastFrame = m_clock.nsecsElapsed();
        m_awake = true;
        m_running = true;
    }
    void stop() { m_running = false; }
    bool running() const { return m_running; }
    void wake()
    {
        if (!m_awake) {
            m_awake = true;
            m_since = m_clock.nsecsElapsed();
        }
    }
    const std::vector<double> &work() const { return m_work; }
    const std::vector<double> &intervals() const { return m_intervals; }
    // Of each frame's work: scene graph sync, software rasterising and flush.
    const std::vector<double> &render() const { return m_render; }

private:
    QList<QMetaObject::Connection> m_connections;
    QElapsedTimer m_clock;
    bool m_awake = true;
    bool m_running = false;
    qint64 m_since = 0;
    qint64 m_busy = 0;
    qint64 m_lastFrame = 0;
    qint64 m_syncStart = 0;
    std::vector<double> m_render;
    std::vector<double> m_work;
    std::vector<double> m_intervals;
};
#endif

} // namespace tvr::bench
