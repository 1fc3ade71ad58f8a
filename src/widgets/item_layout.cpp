#include "widgets/item_layout.h"

#include <QQuickItem>

namespace tvr {

namespace {

void layOutTree(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        layOutTree(child);
    item->ensurePolished();
}

} // namespace

bool ItemLayoutQml::layOutNow(QQuickItem *item) const
{
    if (!item)
        return false;
    const qreal height = item->height();
    layOutTree(item);
    return item->height() != height;
}

} // namespace tvr
