#include "widgets/incubated_part.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlInfo>

namespace tvr {

class IncubatedPart::Incubator : public QQmlIncubator
{
public:
    Incubator(IncubatedPart *owner, IncubationMode mode) : QQmlIncubator(mode), m_owner(owner) {}

protected:
    void setInitialState(QObject *object) override { m_owner->placeInitially(object); }
    void statusChanged(Status status) override
    {
        if (status == Ready || status == Error)
            m_owner->finished();
    }

private:
    IncubatedPart *m_owner;
};

IncubatedPart::IncubatedPart(QQuickItem *parent) : QQuickItem(parent) {}

IncubatedPart::~IncubatedPart()
{
    // An unfinished part is deleted by the incubator while this item still is one.
    if (m_incubator)
        m_incubator->clear();
}

void IncubatedPart::setSourceComponent(QQmlComponent *component)
{
    if (m_component == component)
        return;
    m_component = component;
    emit sourceComponentChanged();
    if (isComponentComplete()) {
        drop();
        begin();
    }
}

void IncubatedPart::setNeeded(bool needed)
{
    if (m_needed == needed)
        return;
    m_needed = needed;
    emit neededChanged();
    // Finished in the polish pass rather than here: this usually changes while
    // a list lays its rows out, and the part changes the row's height.
    if (m_needed && m_incubator && m_incubator->isLoading())
        polish();
}

void IncubatedPart::componentComplete()
{
    QQuickItem::componentComplete();
    begin();
}

void IncubatedPart::updatePolish()
{
    if (m_needed && m_incubator && m_incubator->isLoading())
        m_incubator->forceCompletion();
}

void IncubatedPart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_item)
        m_item->setSize(newGeometry.size());
}

void IncubatedPart::begin()
{
    if (!m_component)
        return;
    QQmlContext *context = m_component->creationContext();
    if (!context) {
        qmlWarning(this) << "the part's component has no context to be made in";
        return;
    }
    m_incubator = std::make_unique<Incubator>(this, m_needed ? QQmlIncubator::Synchronous
                                                             : QQmlIncubator::Asynchronous);
    // A component declared in a bound file is made in the context it was declared in.
    m_component->create(*m_incubator, context);
}

void IncubatedPart::drop()
{
    if (m_incubator)
        m_incubator->clear();
    m_incubator.reset();
    if (m_item) {
        delete m_item.data();
        followItemImplicitSize();
        emit itemChanged();
    }
}

void IncubatedPart::placeInitially(QObject *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    object->setParent(this);
    if (auto *part = qobject_cast<QQuickItem *>(object)) {
        part->setParentItem(this);
        part->setSize(size());
    }
}

void IncubatedPart::finished()
{
    if (m_incubator->isError()) {
        qmlWarning(this, m_incubator->errors());
        return;
    }
    m_item = qobject_cast<QQuickItem *>(m_incubator->object());
    if (!m_item) {
        qmlWarning(this) << "the part is not an item";
        delete m_incubator->object();
        return;
    }
    connect(m_item, &QQuickItem::implicitWidthChanged, this, &IncubatedPart::followItemImplicitSize);
    connect(m_item, &QQuickItem::implicitHeightChanged, this, &IncubatedPart::followItemImplicitSize);
    followItemImplicitSize();
    emit itemChanged();
}

void IncubatedPart::followItemImplicitSize()
{
    setImplicitSize(m_item ? m_item->implicitWidth() : 0, m_item ? m_item->implicitHeight() : 0);
}

} // namespace tvr
