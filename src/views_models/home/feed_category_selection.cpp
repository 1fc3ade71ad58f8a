#include "views_models/home/feed_category_selection.h"

#include <QJSValue>
#include <QMetaMethod>
#include <QTimer>

#include <algorithm>

namespace tvr {

namespace {

QVariant plainVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

} // namespace

QVariant FeedCategoryListModel::itemData(const FeedCategory &item, int role) const
{
    switch (role) {
    case KeyRole:
        return item.key;
    case Qt::DisplayRole:
    case LabelRole:
        return item.label;
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedCategoryListModel::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}};
}

FeedCategorySelection::FeedCategorySelection(QObject *parent)
    : QObject(parent), m_categories(new FeedCategoryListModel(this))
{
}

void FeedCategorySelection::setSource(QObject *source)
{
    if (m_source == source)
        return;
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        const QMetaObject *meta = source->metaObject();
        const QMetaMethod follow = metaObject()->method(metaObject()->indexOfSlot("followSource()"));
        // A source may notify both properties with one signal: follow it once.
        QList<int> followed;
        for (const char *name : {"tabs", "generation"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            if (!property.hasNotifySignal() || followed.contains(property.notifySignalIndex()))
                continue;
            followed << property.notifySignalIndex();
            m_sourceConnections << connect(source, property.notifySignal(), this, follow);
        }
        m_sourceConnections << connect(source, &QObject::destroyed, this, [this] { m_categories->assign({}); });
    }
    emit sourceChanged();
    // A source handed over later is followed on the next turn, as a rebuild
    // of the header would be.
    readSource(false);
}

void FeedCategorySelection::followSource()
{
    readSource(true);
}

void FeedCategorySelection::readSource(bool rebuild)
{
    if (!m_source) {
        m_categories->assign({});
        return;
    }
    QList<FeedCategory> categories;
    QStringList keys;
    for (const QVariant &tab : plainVariant(m_source->property("tabs")).toList()) {
        const QVariantMap map = plainVariant(tab).toMap();
        if (!map.contains(QStringLiteral("key")))
            continue;
        const QString key = map.value(QStringLiteral("key")).toString();
        const QVariant label = map.value(QStringLiteral("label"));
        categories << FeedCategory{key, label.isValid() ? label.toString() : key};
        keys << key;
    }
    m_categories->assign(categories);
    if (keys.isEmpty())
        return;
    QVariant fresh;
    QMetaObject::invokeMethod(m_source, "defaultSelectedTabKeyAfterLoad", Q_RETURN_ARG(QVariant, fresh),
                              Q_ARG(QVariant, m_lastTabsGeneration));
    fresh = plainVariant(fresh);
    const QString freshKey = fresh.isNull() ? QString() : fresh.toString();
    syncCategoryTabs(keys, plainVariant(m_source->property("generation")), freshKey, rebuild);
}

void FeedCategorySelection::setShownCategoryKey(const QString &key)
{
    if (m_shownCategoryKey == key)
        return;
    m_shownCategoryKey = key;
    emit shownCategoryKeyChanged();
    const QList<FeedCategory> &items = m_categories->items();
    const bool listed = std::any_of(items.cbegin(), items.cend(), [&](const FeedCategory &c) { return c.key == key; });
    if (listed && key != m_selectedCategoryKey) {
        m_selectedCategoryKey = key;
        emit selectedCategoryKeyChanged();
    }
}

void FeedCategorySelection::selectCategory(const QString &key, bool rebuild, bool force)
{
    if (!force && key == m_selectedCategoryKey)
        return;
    const bool changed = key != m_selectedCategoryKey;
    m_selectedCategoryKey = key;
    if (changed)
        emit selectedCategoryKeyChanged();
    if (rebuild) {
        emit categoryTabSelected(key);
        return;
    }
    QTimer::singleShot(0, this, [this, key] {
        if (m_selectedCategoryKey == key)
            emit categoryTabSelected(key);
    });
}

void FeedCategorySelection::syncCategoryTabs(const QStringList &keys, const QVariant &generation,
                                             const QString &defaultKeyAfterLoad, bool rebuild)
{
    if (keys.isEmpty())
        return;
    const QVariant plainGeneration = plainVariant(generation);
    // The first tabs this selection sees, with the home screen showing one of
    // them already (a header rebuilt by a layout change): that one stays, and
    // the home screen is not told again.
    const bool resumes = m_lastTabsGeneration.isNull() && !m_shownCategoryKey.isEmpty()
        && keys.contains(m_shownCategoryKey);
    if (m_lastTabsGeneration != plainGeneration) {
        m_lastTabsGeneration = plainGeneration;
        emit lastTabsGenerationChanged();
    }
    if (resumes) {
        if (m_selectedCategoryKey != m_shownCategoryKey) {
            m_selectedCategoryKey = m_shownCategoryKey;
            emit selectedCategoryKeyChanged();
        }
        return;
    }
    if (!defaultKeyAfterLoad.isEmpty()) {
        // A freshly loaded generation: the home screen is told even when the
        // key did not change, because its feed belongs to another company now.
        selectCategory(defaultKeyAfterLoad, rebuild, true);
        return;
    }
    if (keys.contains(m_selectedCategoryKey))
        return;
    selectCategory(keys.first(), rebuild, false);
}

} // namespace tvr
