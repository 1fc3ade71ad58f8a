#include "widgets/incubated_part.h"

#include "widgets/frame_incubation_controller.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlInfo>

namespace tvr {

namespace {

// The least the engine can incubate: a turn of the engine's incubation is
// taken by making one of these, and it is dropped at once. Compiled once per engine.
QQmlComponent *turnComponent(QQmlEngine *engine)
{
    static const QString name = QStringLiteral("incubated-part-turn");
    if (auto *component = engine->findChild<QQmlComponent *>(name, Qt::FindDirectChildrenOnly))
        return component;
    auto *component = new QQmlComponent(engine, engine);
    component->setObjectName(name);
    component->setData("import QtQml\nQtObject {}\n", QUrl());
    return component;
}

} // namespace

// Makes the part in one step.
class IncubatedPart::Incubator : public QQmlIncubator
{
public:
    explicit Incubator(IncubatedPart *owner) : QQmlIncubator(Synchronous), m_owner(owner) {}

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

// Waits for the engine's next turn of incubation, then has the part made.
class IncubatedPart::Turn : public QQmlIncubator
{
public:
    explicit Turn(IncubatedPart *owner) : QQmlIncubator(Asynchronous), m_owner(owner) {}

protected:
    void statusChanged(Status status) override
    {
        if (status != Ready)
            return;
        object()->deleteLater();
        m_owner->make();
    }

private:
    IncubatedPart *m_owner;
};

IncubatedPart::IncubatedPart(QQuickItem *parent) : QQuickItem(parent) {}

IncubatedPart::~IncubatedPart()
{
    if (m_turn)
        m_turn->clear();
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
    // Made in the polish pass rather than here: this usually changes while a
    // list lays its rows out, and the part changes the row's height.
    if (m_needed && waiting())
        polish();
}

void IncubatedPart::componentComplete()
{
    QQuickItem::componentComplete();
    // A list lets go of a row by clearing its context and deleting it later:
    // from then on nothing is made for it, into contexts that are going.
    // (Component.onDestruction; its attached type is not public.)
    if (QObject *attached = qmlContext(this) ? qmlAttachedPropertiesObject<QQmlComponent>(this) : nullptr)
        connect(attached, SIGNAL(destruction()), this, SLOT(release()));
    begin();
}

void IncubatedPart::release()
{
    m_released = true;
    if (m_turn)
        m_turn->clear();
}

void IncubatedPart::updatePolish()
{
    if (!m_needed)
        return;
    if (m_queued)
        make();
    else if (m_turn && m_turn->isLoading())
        m_turn->forceCompletion();
}

bool IncubatedPart::waiting() const
{
    return m_queued || (m_turn && m_turn->isLoading());
}

void IncubatedPart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_item)
        m_item->setSize(newGeometry.size());
}

void IncubatedPart::begin()
{
    if (!m_component || m_released)
        return;
    if (!m_component->creationContext()) {
        qmlWarning(this) << "the part's component has no context to be made in";
        return;
    }
    if (m_needed) {
        make();
        return;
    }
    QQmlEngine *engine = m_component->engine();
    // Where frames pace the engine, parts wait in line, one to a slice.
    if (auto *pacer = FrameIncubationController::of(engine)) {
        m_queued = true;
        pacer->queueHeavyStep(this, [this] { return m_queued && make(); });
        return;
    }
    m_turn = std::make_unique<Turn>(this);
    turnComponent(engine)->create(*m_turn, engine->rootContext());
}

bool IncubatedPart::make()
{
    m_queued = false;
    // A component declared in a bound file is made in the context it was
    // declared in; a view that is going has let go of it.
    QQmlContext *context = m_component ? m_component->creationContext() : nullptr;
    if (m_released || !context || !context->isValid() || m_incubator)
        return false;
    m_incubator = std::make_unique<Incubator>(this);
    m_component->create(*m_incubator, context);
    return true;
}

void IncubatedPart::drop()
{
    m_queued = false;
    if (m_turn)
        m_turn->clear();
    m_turn.reset();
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
