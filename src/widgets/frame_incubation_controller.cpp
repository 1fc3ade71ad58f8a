#include "widgets/frame_incubation_controller.h"

#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace tvr {

using namespace std::chrono_literals;

FrameIncubationController::FrameIncubationController(QObject *parent)
    : QObject(parent), m_runner([this](std::chrono::milliseconds slice) { incubateFor(int(slice.count())); })
{
    m_framesFlowing.setSingleShot(true);
    connect(&m_framesFlowing, &QTimer::timeout, this, &FrameIncubationController::scheduleIdleSlice);
    m_idleSlice.setSingleShot(true);
    connect(&m_idleSlice, &QTimer::timeout, this, [this] {
        runSlice();
        scheduleIdleSlice();
    });
    setFrameInterval(m_frame);
}

void FrameIncubationController::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    disconnect(m_frames);
    m_window = window;
    if (!window)
        return;
    const qreal hz = window->screen() ? window->screen()->refreshRate() : 0;
    setFrameInterval(std::chrono::milliseconds(std::lround(1000.0 / std::clamp<qreal>(hz > 0 ? hz : 60, 30, 240))));
    // A render thread emits it; the UI thread does when it draws, inside its frame.
    m_frames = connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const bool onUiThread = QThread::currentThread() == thread();
                QMetaObject::invokeMethod(this, [this, onUiThread] { frameDrawn(onUiThread); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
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

void FrameIncubationController::frameDrawn(bool onUiThread)
{
    m_uiThreadDraws = onUiThread;
    m_idleSlice.stop();
    if (m_uiThreadDraws)
        m_framesFlowing.start();
    runSlice();
    scheduleIdleSlice();
}

void FrameIncubationController::runSlice()
{
    if (incubatingObjectCount() > 0)
        m_runner(m_uiThreadDraws ? m_frame / 3 : 2 * m_frame / 3);
}

void FrameIncubationController::scheduleIdleSlice()
{
    if (m_framesFlowing.isActive() || m_idleSlice.isActive() || incubatingObjectCount() == 0)
        return;
    m_idleSlice.start();
}

} // namespace tvr
