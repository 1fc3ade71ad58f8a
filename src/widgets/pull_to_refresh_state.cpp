/*
 * Turns drag distances and touchpad wheel deltas into one pull distance, and a release into at
 * most one refresh request. Drags arrive through dragTo and end with a call to release. Wheel
 * pulls have no such end, so each wheel step that leaves a pull restarts a timer that calls
 * release.
 */
#include "widgets/pull_to_refresh_state.h"

#include <QInputDevice>
#include <QWheelEvent>

#include <algorithm>

namespace tvr {

PullToRefreshState::PullToRefreshState(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(180);
    connect(&m_settle, &QTimer::timeout, this, &PullToRefreshState::release);
}

void PullToRefreshState::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable)
        return;
    if (m_flickable)
        m_flickable->removeEventFilter(this);
    m_flickable = flickable;
    if (m_flickable)
        m_flickable->installEventFilter(this);
    emit flickableChanged();
}

bool PullToRefreshState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_flickable || event->type() != QEvent::Wheel)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QInputDevice *device = wheel->device();
    if (!device || device->type() != QInputDevice::DeviceType::TouchPad || wheel->pixelDelta().isNull())
        return false;
    if (!m_flickable->property("atYBeginning").toBool())
        return false;
    return wheelAtTop(wheel->pixelDelta().y());
}

void PullToRefreshState::setThreshold(qreal threshold)
{
    // At least 1, because progress divides by it.
    threshold = std::max<qreal>(threshold, 1);
    if (qFuzzyCompare(m_threshold, threshold))
        return;
    m_threshold = threshold;
    emit changed();
}

void PullToRefreshState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (!busy)
        m_pulled = false;
    emit changed();
}

void PullToRefreshState::setWheelSettleInterval(int interval)
{
    if (m_settle.interval() == interval)
        return;
    m_settle.setInterval(interval);
    emit changed();
}

qreal PullToRefreshState::progress() const
{
    return std::clamp<qreal>(m_pull / m_threshold, 0, 1);
}

void PullToRefreshState::setPull(qreal pull)
{
    pull = std::max<qreal>(pull, 0);
    // qFuzzyCompare does not work against zero, so both sides are shifted by one.
    if (qFuzzyCompare(m_pull + 1, pull + 1))
        return;
    m_pull = pull;
    emit changed();
}

void PullToRefreshState::dragTo(qreal overshoot)
{
    if (!m_busy)
        setPull(overshoot);
}

bool PullToRefreshState::wheelAtTop(qreal pixelDeltaY)
{
    if (m_busy)
        return false;
    // Scrolling down gives back what was pulled before the list moves.
    if (pixelDeltaY <= 0 && m_pull <= 0)
        return false;
    // A delta of 40 pulls by 20; a following -60 would give -10, which setPull raises to 0.
    setPull(m_pull + pixelDeltaY * kWheelResistance);
    if (m_pull > 0)
        m_settle.start();
    else
        m_settle.stop();
    return true;
}

void PullToRefreshState::release()
{
    m_settle.stop();
    // Decided before setPull(0), which disarms the pull.
    const bool fire = isArmed() && !m_busy;
    setPull(0);
    if (!fire)
        return;
    // Set before the signal, so that isRefreshing already holds when the handler turns busy on.
    m_pulled = true;
    emit refreshRequested();
    // An owner that started nothing leaves no pull behind for its next load.
    if (!m_busy)
        m_pulled = false;
    else
        emit changed();
}

} // namespace tvr
