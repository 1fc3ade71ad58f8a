#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// A column for a block with many parts (a long code block's chunks, a long
// table's rows) inside a list that scrolls it: lays its children out top to
// bottom, hidden ones included, so the block keeps its full height, and keeps
// only the children within a viewport's height of the part on screen in the
// scene. A change at the end (what streams in) costs the same at any length:
// only the children from the first one that changed are placed again, and the
// shown range moves by the children that enter or leave it. It owns its
// children's visibility.
class ViewportColumn : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The part on screen, in this item's coordinates; all of it by default.
    Q_PROPERTY(qreal viewportY READ viewportY WRITE setViewportY NOTIFY viewportYChanged)
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)
    // The children kept in the scene.
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownCountChanged)

public:
    explicit ViewportColumn(QQuickItem *parent = nullptr);

    qreal viewportY() const { return m_viewportY; }
    void setViewportY(qreal y);
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);
    int shownCount() const { return m_shownCount; }

signals:
    void viewportYChanged();
    void viewportHeightChanged();
    void shownCountChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void updatePolish() override;

private:
    static bool isPart(const QQuickItem *child);
    void childChanged(QQuickItem *child);
    void setShown(QQuickItem *child, bool shown);

    qreal m_viewportY = 0;
    qreal m_viewportHeight;
    // Children whose size changed or that came since the last layout; a
    // removal has everything placed again (indices after it moved).
    QList<QPointer<QQuickItem>> m_changed;
    bool m_relayoutAll = false;
    int m_first = 0;  // the shown range at the last layout
    int m_last = -1;
    int m_shownCount = 0;
};

} // namespace tvr
