#include "common/frame_scheduler.h"

#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

namespace tvr {

namespace {

// One callback, run once on the first frameSwapped after it was made.
class FrameCallback final : public QObject
{
    Q_OBJECT

public:
    FrameCallback(std::function<void()> callback, QObject *parent)
        : QObject(parent)
        , m_callback(std::move(callback))
    {
    }

public slots:
    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        deleteLater();
        m_callback();
    }

private:
    std::function<void()> m_callback;
    bool m_fired = false;
};

} // namespace

FrameScheduler windowFrameScheduler(QObject *window, QObject *context)
{
    return [window = QPointer<QObject>(window), context = QPointer<QObject>(context)](std::function<void()> callback) {
        if (!context)
            return;
        const int signalIndex = window ? window->metaObject()->indexOfSignal("frameSwapped()") : -1;
        if (signalIndex < 0) {
            QTimer::singleShot(0, context, std::move(callback));
            return;
        }
        auto *pending = new FrameCallback(std::move(callback), context);
        const int slotIndex = pending->metaObject()->indexOfSlot("fire()");
        // The render thread may emit it: the call is queued to the context's thread then.
        QObject::connect(window, window->metaObject()->method(signalIndex), pending,
                         pending->metaObject()->method(slotIndex));
        // Asks for a frame, so one comes even when nothing else changes.
        QMetaObject::invokeMethod(window, "update");
    };
}

} // namespace tvr

#include "frame_scheduler.moc"
