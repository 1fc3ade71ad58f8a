#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

#include <chrono>
#include <functional>

class QQmlEngine;
class QQuickWindow;

namespace tvr {

// Paces the engine's incubation (rows and parts made ahead of view) by the
// frames of a window whose UI thread draws them (the software renderer's
// loop, the basic loop): one slice of a third of a frame after each frame and
// none between frames; while no frame is drawn, a slice every third of a frame.
//
// Qt's own window controller incubates for two thirds of a frame after each
// frame and again every third of a frame until nothing is left, which assumes
// that a render thread draws. Where the UI thread draws too, that work and a
// part that overran its slice filled the next frame's time, and a scroll
// dropped frames while cards ahead of view were made.
class FrameIncubationController final : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    // The window's screen gives the frame's length.
    explicit FrameIncubationController(QQuickWindow *window, QObject *parent = nullptr);

    // Takes `engine`'s incubation over from the controller it has once the
    // window's first frame shows that the UI thread draws; where a render
    // thread draws, the engine keeps its controller (Qt's, made for that).
    void takeOverWhereUiThreadDraws(QQmlEngine *engine);

    void setFrameInterval(std::chrono::milliseconds frame);
    // What one slice does (by default it incubates for that long); tests watch the pace through it.
    void setSliceRunner(std::function<void(std::chrono::milliseconds)> runner);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void frameDrawn();
    void runSlice();
    void scheduleIdleSlice();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
    std::function<void(std::chrono::milliseconds)> m_runner;
    std::chrono::milliseconds m_frame{16};
    // Running while frames are drawn: the slice after each frame is the only one.
    QTimer m_framesFlowing;
    QTimer m_idleSlice;
};

} // namespace tvr
