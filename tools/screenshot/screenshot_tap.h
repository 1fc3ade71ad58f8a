#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

// The screenshot tool's `--tap`: a click on a visible item found by its
// objectName, delivered to the window as the window system would.
namespace tvr::screenshot {

inline QQuickItem *findVisibleItem(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisibleItem(child, name))
            return found;
    }
    return nullptr;
}

// A visible text holding a link whose target is `target`.
inline QQuickItem *findLinkText(QQuickItem *item, const QString &target)
{
    if (!item->isVisible())
        return nullptr;
    if (item->property("text").toString().contains(QStringLiteral("href=\"%1\"").arg(target)))
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findLinkText(child, target))
            return found;
    }
    return nullptr;
}

// A click at the centre of the item named `name`, or the activation of an
// inline link with that target; false when neither is shown.
inline bool pressItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findVisibleItem(window->contentItem(), name);
    if (!item) {
        QQuickItem *text = findLinkText(window->contentItem(), name);
        return text && QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, name));
    }
    const QPointF local = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(local.toPoint());
    // Stamped like the window system's events: unstamped, a click on the
    // narrow deliverables filter bar (inside the home pager's list) was lost.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const ulong pressedAt = ulong(clock.elapsed()) + 1000;
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(pressedAt);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(pressedAt + 60);
    QCoreApplication::sendEvent(window, &release);
    return true;
}

} // namespace tvr::screenshot
