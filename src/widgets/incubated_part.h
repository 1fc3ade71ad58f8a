#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlComponent;

namespace tvr {

// A part of a heavy view that is made between frames instead of with the
// view. The engine creates a view's whole tree in one uninterruptible step,
// so a card made ahead of a scroll stalled one frame by its whole cost; parts
// spread that cost over the frames before the card is reached. A part that is
// `needed` (on screen) is made at once, or, when it waits, before the next
// frame is drawn. As with a loader, the part takes this item's size and gives
// it its implicit size: a part sets its implicit height, not its height.
//
// A part that is not needed waits for a turn of the engine's incubation
// (between frames; where `FrameIncubationController` paces the engine, in
// its line of heavy steps, one to a slice) and is then made in one
// step, not incubated piece by piece: a repeater made inside an unfinished
// incubation makes its own rows piece by piece as well, and Qt 6.4's
// repeater loses track of such a row when its model shrinks before the row
// is finished (the row is finished into a stale index, past the repeater's
// own list), which corrupted memory and crashed the client.
class IncubatedPart : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                       sourceComponentChanged)
    // True by default: a part outside a scrolled list is made with its view.
    Q_PROPERTY(bool needed READ needed WRITE setNeeded NOTIFY neededChanged)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)

public:
    explicit IncubatedPart(QQuickItem *parent = nullptr);
    ~IncubatedPart() override;

    QQmlComponent *sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent *component);
    bool needed() const { return m_needed; }
    void setNeeded(bool needed);
    QQuickItem *item() const { return m_item; }

signals:
    void sourceComponentChanged();
    void neededChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private slots:
    void release();

private:
    class Incubator;
    class Turn;

    void begin();
    // Whether it made the part now.
    bool make();
    bool waiting() const;
    void drop();
    void placeInitially(QObject *object);
    void finished();
    void followItemImplicitSize();

    QPointer<QQmlComponent> m_component;
    bool m_needed = true;
    bool m_released = false;
    // In the frame pacer's line of heavy steps.
    bool m_queued = false;
    // Waits for the engine's next turn; the part's own incubator makes it at once.
    std::unique_ptr<Turn> m_turn;
    std::unique_ptr<Incubator> m_incubator;
    QPointer<QQuickItem> m_item;
};

} // namespace tvr
