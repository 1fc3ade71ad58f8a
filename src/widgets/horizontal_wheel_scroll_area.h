#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QWheelEvent;

namespace tvr {

// Moves a horizontal Flickable by a wheel or trackpad scroll event. The event
// is accepted (claimed) only when the Flickable moves; at either end, or when
// everything fits, it is left unaccepted for an enclosing list. True when it
// moved.
bool scrollHorizontalWithPointerSignal(QWheelEvent *event, QQuickItem *flickable);

// Wraps a horizontal strip and scrolls its `flickable` sideways with the wheel
// the strip's items leave unhandled. Give the Flickable `interactive: false`
// for wheels (Flickable would otherwise take them first) and drag it itself.
class HorizontalWheelScrollArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    explicit HorizontalWheelScrollArea(QQuickItem *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

signals:
    void flickableChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QQuickItem> m_flickable;
};

} // namespace tvr
