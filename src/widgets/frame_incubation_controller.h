#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

#include <chrono>
#include <functional>

class QQuickWindow;

namespace tvr {

// Paces the engine's incubation (rows and parts made ahead of view) by the
// frames of one window.
//
// Qt's own window controller incubates for two thirds of a frame after each
// frame and again every third of a frame until nothing is left, which assumes
// that another thread draws the scene. Where the UI thread draws as well (the
// software renderer's loop, the basic loop), that work and a part that overran
// its slice filled the next frame's time, and a scroll dropped frames while
// cards ahead of view were made. So, once a frame shows that the UI thread
// draws, each frame is followed by one slice of a third of a frame and no
// slice is taken between frames; where a render thread draws, Qt's pace holds.
// While no frame is drawn, slices go on every third of a frame.
class FrameIncubationController final : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    explicit FrameIncubationController(QObject *parent = nullptr);

    // This window's frames pace the slices; its screen gives the frame's length.
    void setWindow(QQuickWindow *window);
    QQuickWindow *window() const { return m_window; }

    // Known once the window has drawn a frame.
    bool uiThreadDraws() const { return m_uiThreadDraws; }
    std::chrono::milliseconds frameInterval() const { return m_frame; }
    void setFrameInterval(std::chrono::milliseconds frame);
    // What one slice does (by default it incubates for that long); tests watch the pace through it.
    void setSliceRunner(std::function<void(std::chrono::milliseconds)> runner);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void frameDrawn(bool onUiThread);
    void runSlice();
    void scheduleIdleSlice();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
    std::function<void(std::chrono::milliseconds)> m_runner;
    std::chrono::milliseconds m_frame{16};
    bool m_uiThreadDraws = false;
    // Running while the UI thread draws frames: the slice after each frame is the only one.
    QTimer m_framesFlowing;
    QTimer m_idleSlice;
};

} // namespace tvr
