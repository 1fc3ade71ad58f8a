/*
 * Filters the events of the window that holds the area and, for a press, decides whether the
 * focused text field must give up the focus. setArea() follows the area's window through
 * watchWindow(), which moves the event filter along; eventFilter() hands the scene position of a
 * press to pressedAt().
 */
#include "widgets/keyboard_dismisser.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>

namespace tvr {

KeyboardDismisser::KeyboardDismisser(QObject *parent)
    : QObject(parent)
{
}

void KeyboardDismisser::setArea(QQuickItem *area)
{
    if (m_area == area)
        return;
    if (m_area)
        disconnect(m_area, nullptr, this, nullptr);
    m_area = area;
    if (area) {
        connect(area, &QQuickItem::windowChanged, this, &KeyboardDismisser::watchWindow);
        watchWindow(area->window());
    } else {
        watchWindow(nullptr);
    }
    emit areaChanged();
}

void KeyboardDismisser::watchWindow(QQuickWindow *window)
{
    // A window already watched keeps its filter, so repeated calls do not move it to the front of
    // the filter order.
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool KeyboardDismisser::isTextField(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool KeyboardDismisser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin
            || event->type() == QEvent::TabletPress) {
            // Mouse, touch and tablet events all derive from QPointerEvent, so one cast serves the
            // three types checked above.
            auto *pointerEvent = static_cast<QPointerEvent *>(event);
            if (pointerEvent->pointCount() > 0)
                pressedAt(pointerEvent->point(0).scenePosition());
        }
    }
    // The base returns false, so the press still reaches the items, after the focus has been dealt
    // with.
    return QObject::eventFilter(watched, event);
}

void KeyboardDismisser::pressedAt(QPointF scenePos)
{
    if (!m_area || !m_window)
        return;
    // contains() expects the item's own coordinates, hence the mapping from the scene here and for
    // the field below.
    if (!m_area->contains(m_area->mapFromScene(scenePos)))
        return;
    QQuickItem *focused = m_window->activeFocusItem();
    if (!isTextField(focused))
        return;
    if (focused->contains(focused->mapFromScene(scenePos)))
        return;
    focused->setFocus(false);
    // If the field is still active after giving up its focus, the area takes the focus over.
    if (focused->hasActiveFocus() && m_area)
        m_area->forceActiveFocus(Qt::MouseFocusReason);
    QGuiApplication::inputMethod()->hide();
}

} // namespace tvr
