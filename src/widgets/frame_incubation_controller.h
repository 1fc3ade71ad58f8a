#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

#include <chrono>
#include <deque>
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
//
// Heavy steps queued here (a card's part, made in one go) wait in the order
// they came, and one is taken at the start of a slice, before the slice's
// incubation: two of them never share a slice, and the one nearest the view
// (the first made ahead) is not left for last.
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

    // The controller pacing `engine`'s incubation, if it is one of these.
    static FrameIncubationController *of(QQmlEngine *engine);

    // `step` is taken at the start of a later slice, after those queued
    // before it; it returns whether it made anything (one whose owner went,
    // or was made meanwhile, gives its turn to the next). Not taken once
    // `owner` is gone.
    void queueHeavyStep(QObject *owner, std::function<bool()> step);
    int queuedHeavySteps() const { return int(m_heavySteps.size()); }

    void setFrameInterval(std::chrono::milliseconds frame);
    // What one slice does (by default it incubates for that long); tests watch the pace through it.
    void setSliceRunner(std::function<void(std::chrono::milliseconds)> runner);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void frameDrawn();
    void runSlice();
    void scheduleIdleSlice();
    bool hasWork() const { return incubatingObjectCount() > 0 || !m_heavySteps.empty(); }
    // Takes the first queued step that makes something; whether one did.
    bool takeHeavyStep();

    struct HeavyStep
    {
        QPointer<QObject> owner;
        std::function<bool()> step;
    };

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
    std::function<void(std::chrono::milliseconds)> m_runner;
    std::chrono::milliseconds m_frame{16};
    // Running while frames are drawn: the slice after each frame is the only one.
    QTimer m_framesFlowing;
    QTimer m_idleSlice;
    std::deque<HeavyStep> m_heavySteps;
};

} // namespace tvr
