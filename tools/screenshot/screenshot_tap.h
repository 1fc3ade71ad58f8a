#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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
    // Through the window system's queue, as a real click: stamped, and with
    // the press position (an event sent straight to the window had neither:
    // handlers saw a drag from the window's corner, a horizontal pager took
    // the press, and a click on the narrow deliverables filter bar was lost).
    const QPoint local = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, local);
    return true;
}

} // namespace tvr::screenshot
