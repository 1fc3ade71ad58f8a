#include "widgets/item_layout.h"

#include <QQuickItem>

namespace tvr {

namespace {

void layOutTree(QQuickItem *item)
{
    // Hidden items are not drawn and positioners leave them out. Skipping
    // them keeps the walk to what is shown, however long a block: a
    // ViewportColumn hides all but its parts near the screen.
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->isVisible())
            layOutTree(child);
    }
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
