/*
 * Climbs from the parent item to the nearest Flickable and sends it a copy of the wheel event,
 * synchronously, so that its answer can be passed on.
 */
#include "wheel_forwarder.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace tvr {

WheelForwarder::WheelForwarder(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void WheelForwarder::wheelEvent(QWheelEvent *event)
{
    QQuickItem *flickable = parentItem();
    // Matched by class name along the inheritance chain, so a ListView counts too.
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (!flickable) {
        event->ignore();
        return;
    }
    // The copy needs the position in the Flickable's own coordinates; the global one stays the
    // same.
    const QPointF position = mapToItem(flickable, event->position());
    QWheelEvent forwarded(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                          event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source(),
                          event->pointingDevice());
    QCoreApplication::sendEvent(flickable, &forwarded);
    // A wheel the Flickable leaves unaccepted stays unaccepted here too.
    event->setAccepted(forwarded.isAccepted());
}

} // namespace tvr
