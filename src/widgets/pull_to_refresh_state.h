#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The gesture of pull-to-refresh: a list pulled past its top (by a drag, or by
// a touchpad scrolling up while the list is at its top) far enough and let go
// asks for a refresh once; the indicator spins while the owner reports `busy`
// (set it before the handler of refreshRequested returns) for a load that a
// pull started. A load the owner starts itself (first page, search, another
// category) shows the list's own loading state, never the ring. Pulls while
// the owner is busy are ignored.
class PullToRefreshState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // How far a pull must go to count.
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY changed)
    // The owner's loads run; set by the owner.
    Q_PROPERTY(bool busy READ isBusy WRITE setBusy NOTIFY changed)
    // A touchpad pull ends when no wheel event came for this long (ms).
    Q_PROPERTY(int wheelSettleInterval READ wheelSettleInterval WRITE setWheelSettleInterval NOTIFY changed)
    Q_PROPERTY(qreal pullDistance READ pullDistance NOTIFY changed)
    // 0 to 1: how much of the threshold the pull has covered.
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(bool armed READ isArmed NOTIFY changed)
    // A load started by a pull runs.
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY changed)
    // The Flickable whose touchpad scrolls at the top pull (the state watches
    // its wheel events; every other scroll stays the Flickable's).
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    // Touchpad deltas count half, so a pull feels like a drag with resistance.
    static constexpr qreal kWheelResistance = 0.5;

    explicit PullToRefreshState(QObject *parent = nullptr);

    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    int wheelSettleInterval() const { return m_settle.interval(); }
    void setWheelSettleInterval(int interval);
    qreal pullDistance() const { return m_pull; }
    qreal progress() const;
    bool isArmed() const { return m_pull >= m_threshold; }
    bool isRefreshing() const { return m_pulled && m_busy; }
    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // A drag holds the list this far past its top.
    Q_INVOKABLE void dragTo(qreal overshoot);
    // A touchpad scroll while the list is at its top; true when the pull took
    // it (the list must not scroll), false when it is the list's.
    Q_INVOKABLE bool wheelAtTop(qreal pixelDeltaY);
    // The drag or the touchpad pull ended.
    Q_INVOKABLE void release();

signals:
    void changed();
    void flickableChanged();
    void refreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPull(qreal pull);

    QPointer<QQuickItem> m_flickable;
    qreal m_threshold = 72;
    qreal m_pull = 0;
    bool m_busy = false;
    // The current busy spell began with a pull.
    bool m_pulled = false;
    QTimer m_settle;
};

} // namespace tvr
