#include "widgets/frame_incubation_controller.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tvr {

using namespace std::chrono_literals;

FrameIncubationController::FrameIncubationController(QQuickWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_runner([this](std::chrono::milliseconds slice) { incubateFor(int(slice.count())); })
{
    m_framesFlowing.setSingleShot(true);
    connect(&m_framesFlowing, &QTimer::timeout, this, &FrameIncubationController::scheduleIdleSlice);
    m_idleSlice.setSingleShot(true);
    connect(&m_idleSlice, &QTimer::timeout, this, [this] {
        runSlice();
        scheduleIdleSlice();
    });
    const qreal hz = window && window->screen() ? window->screen()->refreshRate() : 0;
    setFrameInterval(std::chrono::milliseconds(std::lround(1000.0 / std::clamp<qreal>(hz > 0 ? hz : 60, 30, 240))));
    if (window) {
        // Queued: the UI thread emits it inside its frame.
        m_frames = connect(window, &QQuickWindow::frameSwapped, this, &FrameIncubationController::frameDrawn,
                           Qt::QueuedConnection);
    }
}

void FrameIncubationController::takeOverWhereUiThreadDraws(QQmlEngine *engine)
{
    if (!m_window || !engine)
        return;
    // Only the first frame decides; a render thread may swap one while this runs.
    auto decided = std::make_shared<std::atomic_bool>(false);
    // Direct, to see the thread that draws; a render thread emits it too.
    connect(
            m_window, &QQuickWindow::frameSwapped, this,
            [this, decided, engine = QPointer<QQmlEngine>(engine)] {
                if (decided->exchange(true))
                    return;
                if (QThread::currentThread() != thread()) {
                    disconnect(m_frames);
                    return;
                }
                QMetaObject::invokeMethod(
                        this,
                        [this, engine] {
                            if (!engine)
                                return;
                            engine->setIncubationController(this);
                            scheduleIdleSlice();
                        },
                        Qt::QueuedConnection);
            },
            Qt::DirectConnection);
}

FrameIncubationController *FrameIncubationController::of(QQmlEngine *engine)
{
    return engine ? dynamic_cast<FrameIncubationController *>(engine->incubationController()) : nullptr;
}

void FrameIncubationController::queueHeavyStep(QObject *owner, std::function<bool()> step)
{
    m_heavySteps.push_back({owner, std::move(step)});
    scheduleIdleSlice();
}

bool FrameIncubationController::takeHeavyStep()
{
    while (!m_heavySteps.empty()) {
        HeavyStep next = std::move(m_heavySteps.front());
        m_heavySteps.pop_front();
        if (next.owner && next.step())
            return true;
    }
    return false;
}

void FrameIncubationController::setFrameInterval(std::chrono::milliseconds frame)
{
    m_frame = std::max(frame, 3ms);
    // Two frames missed: the window rests.
    m_framesFlowing.setInterval(2 * m_frame);
    m_idleSlice.setInterval(m_frame / 3);
}

void FrameIncubationController::setSliceRunner(std::function<void(std::chrono::milliseconds)> runner)
{
    m_runner = std::move(runner);
}

void FrameIncubationController::incubatingObjectCountChanged(int count)
{
    if (count > 0)
        scheduleIdleSlice();
}

void FrameIncubationController::frameDrawn()
{
    m_framesFlowing.start();
    m_idleSlice.stop();
    runSlice();
}

void FrameIncubationController::runSlice()
{
    const std::chrono::milliseconds slice = m_frame / 3;
    QElapsedTimer clock;
    clock.start();
    const bool tookStep = takeHeavyStep();
    if (incubatingObjectCount() == 0)
        return;
    // What the step left of the slice, and at least a little: rows made ahead
    // of view are not held back behind a run of heavy steps. (Incubating for
    // no time at all would incubate without a limit.)
    m_runner(tookStep ? std::max(slice - std::chrono::milliseconds(clock.elapsed()), 1ms) : slice);
}

void FrameIncubationController::scheduleIdleSlice()
{
    if (m_framesFlowing.isActive() || m_idleSlice.isActive() || !hasWork())
        return;
    m_idleSlice.start();
}

} // namespace tvr
