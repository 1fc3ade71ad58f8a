/*
 * Keeps a yes or no answer about an item's visibility up to date by signals, with no polling. The
 * constructor finds the item and calls watch(), which connects to the item, its parents and its
 * window. Changes of size, place, visibility or exposure lead to update(), which asks the static
 * isShown() again and emits only when the answer differs. A new parent or window leads back to
 * watch() instead, since the set of objects to follow is then out of date.
 */
#include "widgets/item_on_screen.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace tvr {

namespace {

bool isFlickable(const QQuickItem *item)
{
    // Matched by class name because the class is private to Qt Quick; inherits() also covers what
    // derives from it, such as ListView.
    return item->inherits("QQuickFlickable");
}

QQuickItem *nearestItem(QObject *object)
{
    for (; object; object = object->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(object))
            return item;
    }
    return nullptr;
}

} // namespace

ItemOnScreen::ItemOnScreen(QObject *attachee)
    : QObject(attachee)
    , m_item(nearestItem(attachee))
{
    watch();
}

ItemOnScreen *ItemOnScreen::qmlAttachedProperties(QObject *object)
{
    // The attachee becomes the QObject parent, so the attached object is deleted along with it.
    return new ItemOnScreen(object);
}

bool ItemOnScreen::isShown(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    const QQuickWindow *window = item->window();
    if (!window || !window->isVisible() || !window->isExposed() || window->visibility() == QWindow::Minimized)
        return false;
    // An item of no size (a holder of others) still counts where it stands.
    const QRectF own(0, 0, std::max<qreal>(item->width(), 1), std::max<qreal>(item->height(), 1));
    // Each Flickable on the way up can rule the item out. With a viewport 400 high, an item at y
    // 399 counts as shown and one at y 400 does not, as rectangles that only touch do not
    // intersect.
    for (const QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (isFlickable(parent)
            && !item->mapRectToItem(parent, own).intersects(QRectF(0, 0, parent->width(), parent->height())))
            return false;
    }
    return true;
}

bool ItemOnScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Exposure has no signal: an obscured or unmapped window gets an expose event.
    if (watched == m_window && event->type() == QEvent::Expose)
        update();
    // False lets the window handle the event as usual.
    return false;
}

void ItemOnScreen::watch()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    if (!m_item) {
        update();
        return;
    }

    QList<QQuickItem *> parents;
    for (QQuickItem *parent = m_item->parentItem(); parent; parent = parent->parentItem())
        parents << parent;
    // The list runs from the nearest parent outwards, so the search goes backwards. With five
    // parents and the outermost Flickable at index 2, `moving` is 2 and the parents at 0 and 1
    // have their positions followed; without a Flickable it is -1 and no position matters.
    const auto outermost = std::find_if(parents.crbegin(), parents.crend(), isFlickable);
    // Below the outermost Flickable, any move changes where the item is in a viewport.
    const qsizetype moving = outermost == parents.crend() ? -1 : parents.crend() - outermost - 1;

    const auto follow = [this](QQuickItem *item, auto signal) {
        m_connections << connect(item, signal, this, &ItemOnScreen::update);
    };
    follow(m_item, &QQuickItem::visibleChanged);
    follow(m_item, &QQuickItem::widthChanged);
    follow(m_item, &QQuickItem::heightChanged);
    if (moving >= 0) {
        follow(m_item, &QQuickItem::xChanged);
        follow(m_item, &QQuickItem::yChanged);
    }
    m_connections << connect(m_item, &QQuickItem::windowChanged, this, &ItemOnScreen::watch);
    m_connections << connect(m_item, &QQuickItem::parentChanged, this, &ItemOnScreen::watch);
    for (qsizetype i = 0; i < parents.size(); ++i) {
        QQuickItem *parent = parents.at(i);
        // A new parent anywhere above may bring or take away a Flickable.
        m_connections << connect(parent, &QQuickItem::parentChanged, this, &ItemOnScreen::watch);
        // A Flickable scrolls by moving its content item, which is one of these parents, so
        // scrolling arrives as a change of x or y.
        if (i < moving) {
            follow(parent, &QQuickItem::xChanged);
            follow(parent, &QQuickItem::yChanged);
        }
        if (isFlickable(parent)) {
            follow(parent, &QQuickItem::widthChanged);
            follow(parent, &QQuickItem::heightChanged);
        }
    }

    m_window = m_item->window();
    if (m_window) {
        m_window->installEventFilter(this);
        m_connections << connect(m_window, &QWindow::visibilityChanged, this, &ItemOnScreen::update);
    }
    update();
}

void ItemOnScreen::update()
{
    // A destroyed item leaves the pointer null, which counts as not shown.
    const bool shown = isShown(m_item);
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

} // namespace tvr
