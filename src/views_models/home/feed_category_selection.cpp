#include "views_models/home/feed_category_selection.h"

#include <QTimer>

#include <algorithm>

namespace tvr {

FeedCategorySelection::FeedCategorySelection(QObject *parent)
    : QObject(parent), m_categories(new FeedCategoryListModel(this))
{
}

void FeedCategorySelection::setSource(HomeCategoryTabsViewModel *source)
{
    if (m_source == source)
        return;
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        m_sourceConnections << connect(source, &HomeCategoryTabsViewModel::changed, this, [this] { readSource(true); });
        m_sourceConnections << connect(source, &QObject::destroyed, this, [this] { m_categories->assign({}); });
    }
    emit sourceChanged();
    // A source handed over later is followed on the next turn, as a rebuild
    // of the header would be.
    readSource(false);
}

void FeedCategorySelection::readSource(bool rebuild)
{
    if (!m_source) {
        m_categories->assign({});
        return;
    }
    QList<FeedCategory> categories;
    QStringList keys;
    for (const FeedFilterTab &tab : m_source->tabs()) {
        categories << FeedCategory{tab.key, tab.label};
        keys << tab.key;
    }
    m_categories->assign(categories);
    if (keys.isEmpty())
        return;
    const QString freshKey = m_source->defaultTabKeyAfterLoad(m_lastTabsGeneration).value_or(QString());
    syncCategoryTabs(keys, m_source->generation(), freshKey, rebuild);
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

void FeedCategorySelection::syncCategoryTabs(const QStringList &keys, int generation, const QString &defaultKeyAfterLoad,
                                             bool rebuild)
{
    if (keys.isEmpty())
        return;
    // The first tabs this selection sees, with the home screen showing one of
    // them already (a header rebuilt by a layout change): that one stays, and
    // the home screen is not told again.
    const bool resumes = !m_lastTabsGeneration && !m_shownCategoryKey.isEmpty()
        && keys.contains(m_shownCategoryKey);
    m_lastTabsGeneration = generation;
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
