#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

namespace tvr::test {

// The first item named `name` at or below `item`, in the visual tree: the
// items of Loaders and Components are visual children only.
inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// `item` and every item below it, in the visual tree.
inline QList<QQuickItem *> itemsBelow(QQuickItem *item)
{
    QList<QQuickItem *> items;
    if (!item)
        return items;
    items << item;
    for (qsizetype i = 0; i < items.size(); ++i)
        items << items.at(i)->childItems();
    return items;
}

} // namespace tvr::test
