#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace tvr {

// Whether an item can be seen now: it and its parents are visible, some of it
// lies within the viewport of every Flickable (ListView, ScrollView's view …)
// it sits in, and its window is shown, exposed and not minimised. Endless
// animations run only while this holds; otherwise each of their steps would
// redraw, or at least wake, a window nobody looks at.
//
//     NumberAnimation { running: OnScreen.shown; … }
//
// Attached to something that is not an item (an animation, a timer), it
// follows the nearest item among the object's parents: the item the
// animation is declared in.
class ItemOnScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OnScreen)
    QML_UNCREATABLE("OnScreen is an attached property.")
    QML_ATTACHED(tvr::ItemOnScreen)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    // The item followed: the attachee, or the nearest item among its parents.
    Q_PROPERTY(QQuickItem *item READ item CONSTANT)

public:
    explicit ItemOnScreen(QObject *attachee);

    static ItemOnScreen *qmlAttachedProperties(QObject *object);

    bool isShown() const { return m_shown; }
    QQuickItem *item() const { return m_item; }
    // The rule itself, for an item that has no attached object.
    static bool isShown(const QQuickItem *item);

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hooks the item's parents, the Flickables among them and its window anew.
    void watch();
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
    bool m_shown = false;
};

} // namespace tvr
