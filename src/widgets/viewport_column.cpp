/*
 * Stacks child items from top to bottom and keeps visible only those within one viewport height of
 * the part on screen. Added, removed or resized children and viewport moves merely record the
 * change and call polish(); updatePolish() then places, shows and hides children in one pass
 * before the next frame. The pass lays out from the first changed child on, or from the start
 * after a removal.
 */
#include "widgets/viewport_column.h"

#include <algorithm>
#include <limits>

namespace tvr {

// An infinite height leaves the shown range without ends, so every child is in range until a
// viewport height is set.
ViewportColumn::ViewportColumn(QQuickItem *parent)
    : QQuickItem(parent)
    , m_viewportHeight(std::numeric_limits<qreal>::infinity())
{
}

void ViewportColumn::setViewportY(qreal y)
{
    if (y == m_viewportY)
        return;
    m_viewportY = y;
    emit viewportYChanged();
    polish();
}

void ViewportColumn::setViewportHeight(qreal height)
{
    if (height == m_viewportHeight)
        return;
    m_viewportHeight = height;
    emit viewportHeightChanged();
    polish();
}

void ViewportColumn::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = data.item;
        // Shown by the layout, before the frame, if it lies near the viewport.
        if (isPart(child))
            child->setVisible(false);
        connect(child, &QQuickItem::heightChanged, this, [this, child] { childChanged(child); });
        // heightChanged reports only later changes, so a new child is queued here to get its first
        // position.
        childChanged(child);
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        // A removal shifts the indices behind it, which makes the kept m_first and m_last stale,
        // so the next pass places and counts everything anew.
        m_relayoutAll = true;
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void ViewportColumn::childChanged(QQuickItem *child)
{
    if (!m_changed.contains(child))
        m_changed.append(child);
    polish();
}

bool ViewportColumn::isPart(const QQuickItem *child)
{
    // A Repeater among the children only makes them.
    return !child->inherits("QQuickRepeater");
}

void ViewportColumn::setShown(QQuickItem *child, bool shown)
{
    if (!isPart(child) || child->isVisible() == shown)
        return;
    child->setVisible(shown);
    m_shownCount += shown ? 1 : -1;
}

void ViewportColumn::updatePolish()
{
    const QList<QQuickItem *> children = childItems();
    const int count = int(children.size());
    // Children are looked up from the end: what changes is mostly what
    // streamed in last.
    int from = count;
    if (m_relayoutAll) {
        from = 0;
    } else {
        for (const QPointer<QQuickItem> &child : std::as_const(m_changed)) {
            if (child)
                from = std::min(from, int(children.lastIndexOf(child.data())));
        }
        // lastIndexOf gives -1 for an item that is not among the children; the pass then starts at
        // 0.
        from = std::max(from, 0);
    }
    m_changed.clear();

    qreal y = 0;
    // Children before from keep their place: with heights 100, 50 and 80 and only the third
    // changed, from is 2 and y starts at 150.
    if (from > 0 && from <= count)
        y = children.at(from - 1)->y() + children.at(from - 1)->height();
    for (int i = from; i < count; ++i) {
        children.at(i)->setY(y);
        y += children.at(i)->height();
    }
    if (from < count || m_relayoutAll || count == 0)
        setImplicitHeight(count > 0 ? children.last()->y() + children.last()->height() : 0);

    // The shown range: a viewport's height above and below the part on screen.
    const qreal top = m_viewportY - m_viewportHeight;
    // With the viewport at 1000 and 500 high, the range runs from 500 to 2000.
    const qreal bottom = m_viewportY + 2 * m_viewportHeight;
    // The binary searches rely on children ordered by position, so they must follow the layout
    // loop above.
    const auto firstBelowTop = std::partition_point(children.begin(), children.end(), [top](QQuickItem *child) {
        return child->y() + child->height() < top;
    });
    const auto firstPastBottom = std::partition_point(firstBelowTop, children.end(), [bottom](QQuickItem *child) {
        return child->y() <= bottom;
    });
    const int first = int(firstBelowTop - children.begin());
    // With no child in range last is first - 1, and inRange is false for each index.
    const int last = int(firstPastBottom - children.begin()) - 1;
    const auto inRange = [first, last](int i) { return i >= first && i <= last; };

    const int shownBefore = m_shownCount;
    if (m_relayoutAll) {
        m_shownCount = 0;
        for (int i = 0; i < count; ++i) {
            QQuickItem *child = children.at(i);
            if (!isPart(child))
                continue;
            child->setVisible(inRange(i));
            m_shownCount += inRange(i) ? 1 : 0;
        }
    } else {
        // Outside the old range and before the first changed child, every
        // child is hidden already.
        for (int i = std::max(m_first, 0); i <= std::min(m_last, count - 1); ++i)
            setShown(children.at(i), inRange(i));
        for (int i = from; i < count; ++i)
            setShown(children.at(i), inRange(i));
        for (int i = first; i <= last; ++i)
            setShown(children.at(i), true);
    }
    m_relayoutAll = false;
    m_first = first;
    m_last = last;
    if (m_shownCount != shownBefore)
        emit shownCountChanged();
}

} // namespace tvr
