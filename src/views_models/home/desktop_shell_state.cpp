#include "views_models/home/desktop_shell_state.h"

#include "navigation/app_route_locations.h"
#include "views_models/home/desktop_shell_layout.h"

#include <QAbstractItemModel>
#include <QJSValue>
#include <QTimer>

namespace tvr {

namespace {

using Layout = DesktopShellLayout;

// The home tab an entry stands for: an explicit "tabIndex", else its
// "section" as a number or as a section path segment, else its key as a
// segment, else its position.
int tabIndexOfEntry(const QVariantMap &map, int row)
{
    bool ok = false;
    if (map.contains(QStringLiteral("tabIndex"))) {
        const int index = map.value(QStringLiteral("tabIndex")).toInt(&ok);
        if (ok)
            return index;
    }
    const QVariant section = map.value(QStringLiteral("section"));
    if (section.isValid()) {
        const int index = section.toInt(&ok);
        if (ok)
            return index;
        if (const auto s = appSectionFromPathSegment(section.toString()))
            return appSectionHomeTab(*s);
    }
    if (const auto s = appSectionFromPathSegment(map.value(QStringLiteral("key")).toString()))
        return appSectionHomeTab(*s);
    return row;
}

QVariant plainVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

} // namespace

DesktopShellState::DesktopShellState(QObject *parent)
    : QObject(parent), m_splitRatio(Layout::kDefaultSplitRatio)
{
}

void DesktopShellState::setLayoutWidth(qreal width)
{
    if (qFuzzyCompare(m_layoutWidth + 1, width + 1))
        return;
    const bool wasSplit = isSplit();
    m_layoutWidth = width;
    emit layoutChanged();
    if (wasSplit != isSplit())
        emit sidebarEntriesChanged();
    followNavigation();
}

void DesktopShellState::setNavIndex(int index)
{
    if (m_navIndex == index)
        return;
    const bool wasSplit = isSplit();
    m_navIndex = index;
    emit layoutChanged();
    if (wasSplit != isSplit())
        emit sidebarEntriesChanged();
    followNavigation();
}

void DesktopShellState::setPaneAreaWidth(qreal width)
{
    if (qFuzzyCompare(m_paneAreaWidth + 1, width + 1))
        return;
    m_paneAreaWidth = width;
    emit layoutChanged();
    emit splitTargetChanged();
}

void DesktopShellState::setNavItems(const QVariant &items)
{
    m_navItems = items;
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    const QVariant plain = plainVariant(items);
    if (auto *model = qobject_cast<QAbstractItemModel *>(plain.value<QObject *>()))
        watchModel(model);
    rebuildNavEntries();
}

void DesktopShellState::watchModel(QAbstractItemModel *model)
{
    const auto rebuild = [this] { rebuildNavEntries(); };
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, rebuild)
                       << connect(model, &QAbstractItemModel::rowsInserted, this, rebuild)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, rebuild)
                       << connect(model, &QAbstractItemModel::rowsMoved, this, rebuild)
                       << connect(model, &QAbstractItemModel::dataChanged, this, rebuild)
                       << connect(model, &QObject::destroyed, this, [this] {
                              m_modelConnections.clear();
                              m_navItems = QVariant();
                              rebuildNavEntries();
                          });
}

void DesktopShellState::rebuildNavEntries()
{
    QList<QVariantMap> maps;
    const QVariant plain = plainVariant(m_navItems);
    if (auto *model = qobject_cast<QAbstractItemModel *>(plain.value<QObject *>())) {
        const auto roles = model->roleNames();
        for (int row = 0; row < model->rowCount(); ++row) {
            QVariantMap map;
            const QModelIndex index = model->index(row, 0);
            for (auto it = roles.cbegin(); it != roles.cend(); ++it)
                map.insert(QString::fromUtf8(it.value()), plainVariant(model->data(index, it.key())));
            maps << map;
        }
    } else {
        for (const QVariant &item : plain.toList())
            maps << plainVariant(item).toMap();
    }

    QList<NavEntry> entries;
    for (int row = 0; row < maps.size(); ++row) {
        const QVariantMap &map = maps.at(row);
        const QString icon = map.value(QStringLiteral("icon")).toString();
        const QString selectedIcon = map.value(QStringLiteral("selectedIcon")).toString();
        entries << NavEntry{tabIndexOfEntry(map, row), map.value(QStringLiteral("key")).toString(),
                            map.value(QStringLiteral("title")).toString(), icon,
                            selectedIcon.isEmpty() ? icon : selectedIcon};
    }
    const bool changed = entries.size() != m_entries.size()
        || !std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(), [](const NavEntry &a, const NavEntry &b) {
               return a.tabIndex == b.tabIndex && a.key == b.key && a.title == b.title && a.icon == b.icon
                   && a.selectedIcon == b.selectedIcon;
           });
    if (!changed)
        return;
    m_entries = entries;
    emit navEntriesChanged();
    emit sidebarEntriesChanged();
}

QVariantList DesktopShellState::navEntries() const
{
    QVariantList list;
    for (int i = 0; i < m_entries.size(); ++i) {
        const NavEntry &e = m_entries.at(i);
        list << QVariantMap{{QStringLiteral("tabIndex"), e.tabIndex},
                            {QStringLiteral("key"), e.key},
                            {QStringLiteral("title"), e.title},
                            {QStringLiteral("icon"), e.icon},
                            {QStringLiteral("selectedIcon"), e.selectedIcon},
                            {QStringLiteral("pageIndex"), i}};
    }
    return list;
}

QVariantList DesktopShellState::sidebarEntries() const
{
    const bool withAi = showAiEntry();
    QVariantList list;
    for (const QVariant &entry : navEntries()) {
        if (withAi || entry.toMap().value(QStringLiteral("tabIndex")).toInt() != Layout::kAiTabIndex)
            list << entry;
    }
    return list;
}

QList<int> DesktopShellState::visibleTabIndexes() const
{
    QList<int> indexes;
    for (const NavEntry &e : m_entries)
        indexes << e.tabIndex;
    return indexes;
}

bool DesktopShellState::isSplit() const
{
    return Layout::isSplit(m_layoutWidth, m_navIndex);
}

qreal DesktopShellState::maxContentWidth() const
{
    return Layout::maxContentWidth(m_navIndex);
}

qreal DesktopShellState::sidebarTargetWidth() const
{
    return Layout::sidebarWidth(m_sidebarCollapsed);
}

qreal DesktopShellState::targetFraction() const
{
    return Layout::targetFraction(m_paneAreaWidth, m_mainPaneCollapsed, m_aiRailCollapsed, m_splitRatio);
}

qreal DesktopShellState::usableWidth() const
{
    return Layout::usableWidth(m_paneAreaWidth, m_mainPaneCollapsed, m_aiRailCollapsed);
}

qreal DesktopShellState::minMainWidth() const
{
    return Layout::split(m_paneAreaWidth, 0, m_mainPaneCollapsed, m_aiRailCollapsed).minMain;
}

qreal DesktopShellState::maxMainWidth() const
{
    return Layout::split(m_paneAreaWidth, 0, m_mainPaneCollapsed, m_aiRailCollapsed).maxMain;
}

qreal DesktopShellState::mainWidthAt(qreal fraction) const
{
    return Layout::split(m_paneAreaWidth, fraction, m_mainPaneCollapsed, m_aiRailCollapsed).main;
}

qreal DesktopShellState::aiWidthAt(qreal fraction) const
{
    return Layout::split(m_paneAreaWidth, fraction, m_mainPaneCollapsed, m_aiRailCollapsed).ai;
}

qreal DesktopShellState::mainWidthFor(qreal area, qreal fraction, bool mainCollapsed, bool aiCollapsed) const
{
    return Layout::split(area, fraction, mainCollapsed, aiCollapsed).main;
}

qreal DesktopShellState::aiWidthFor(qreal area, qreal fraction, bool mainCollapsed, bool aiCollapsed) const
{
    return Layout::split(area, fraction, mainCollapsed, aiCollapsed).ai;
}

bool DesktopShellState::showsCollapsedSidebar(bool collapsed, qreal columnWidth) const
{
    return Layout::showsCollapsedSidebar(collapsed, columnWidth);
}

bool DesktopShellState::showsPaneRail(bool collapsed, qreal columnWidth) const
{
    return Layout::showsPaneRail(collapsed, columnWidth);
}

void DesktopShellState::toggleSidebar()
{
    m_sidebarCollapsed = !m_sidebarCollapsed;
    emit sidebarCollapsedChanged();
}

void DesktopShellState::toggleMainPane()
{
    m_mainPaneCollapsed = !m_mainPaneCollapsed;
    if (m_mainPaneCollapsed)
        m_aiRailCollapsed = false;
    else
        m_splitRatio = Layout::kDefaultSplitRatio;
    emit paneCollapseChanged();
    emit splitRatioChanged();
    emit splitTargetChanged();
}

void DesktopShellState::toggleAiRail()
{
    m_aiRailCollapsed = !m_aiRailCollapsed;
    if (m_aiRailCollapsed)
        m_mainPaneCollapsed = false;
    else
        m_splitRatio = Layout::kDefaultSplitRatio;
    emit paneCollapseChanged();
    emit splitRatioChanged();
    emit splitTargetChanged();
}

void DesktopShellState::resetSplitRatio()
{
    // A double click arrives inside a press; that press must not commit
    // its own ratio over the reset on release.
    if (m_splitPointer) {
        clearDrag();
        setSplitDragOffset(0);
        setSplitDragging(false);
    }
    setSplitRatio(Layout::kDefaultSplitRatio);
}

void DesktopShellState::setSplitRatio(qreal ratio)
{
    if (m_splitRatio == ratio)
        return;
    m_splitRatio = ratio;
    emit splitRatioChanged();
    emit splitTargetChanged();
}

void DesktopShellState::setSplitHandleHovered(bool hovered)
{
    if (m_splitHandleHovered == hovered)
        return;
    m_splitHandleHovered = hovered;
    emit splitHandleHoveredChanged();
}

void DesktopShellState::setSplitDragOffset(qreal offset)
{
    if (m_splitDragOffset == offset)
        return;
    m_splitDragOffset = offset;
    emit splitDragOffsetChanged();
}

void DesktopShellState::setSplitDragging(bool dragging)
{
    if (m_splitDragging == dragging)
        return;
    m_splitDragging = dragging;
    emit splitDraggingChanged();
}

void DesktopShellState::setSplitJustCommitted(bool committed)
{
    if (m_splitJustCommitted == committed)
        return;
    m_splitJustCommitted = committed;
    emit splitJustCommittedChanged();
}

void DesktopShellState::clearDrag()
{
    m_splitPointer.reset();
    m_splitDragStartX.reset();
    m_splitDragStartWidth.reset();
    m_pendingSplitRatio.reset();
}

void DesktopShellState::beginSplitDrag(int pointerId, qreal x, qreal mainWidth)
{
    if (m_splitPointer)
        return;
    const auto s = Layout::split(m_paneAreaWidth, m_splitRatio, m_mainPaneCollapsed, m_aiRailCollapsed);
    if (!s.bothOpen || s.usable <= 0)
        return;
    setSplitDragOffset(0);
    m_splitPointer = pointerId;
    m_splitDragStartX = x;
    m_splitDragStartWidth = mainWidth;
    m_dragUsable = s.usable;
    m_dragMinMain = s.minMain;
    m_dragMaxMain = s.maxMain;
    m_pendingSplitRatio = mainWidth / s.usable;
    setSplitDragging(true);
}

void DesktopShellState::moveSplitDrag(int pointerId, qreal x)
{
    if (m_splitPointer != pointerId || !m_splitDragStartX || !m_splitDragStartWidth)
        return;
    const qreal width = qBound(m_dragMinMain, *m_splitDragStartWidth + (x - *m_splitDragStartX), m_dragMaxMain);
    m_pendingSplitRatio = width / m_dragUsable;
    setSplitDragOffset(width - *m_splitDragStartWidth);
}

void DesktopShellState::endSplitDrag(int pointerId, bool commit)
{
    if (m_splitPointer != pointerId)
        return;
    const std::optional<qreal> pending = m_pendingSplitRatio;
    commit = commit && pending.has_value();
    setSplitDragOffset(0);
    clearDrag();
    // The flag goes up before the ratio changes, so the panes jump to the new
    // split in one frame instead of animating to it.
    setSplitJustCommitted(commit);
    if (commit)
        setSplitRatio(*pending);
    setSplitDragging(false);
}

void DesktopShellState::clearSplitJustCommitted()
{
    setSplitJustCommitted(false);
}

void DesktopShellState::selectCategory(const QString &key, bool rebuild, bool force)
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

void DesktopShellState::syncCategoryTabs(const QStringList &keys, const QVariant &generation,
                                         const QString &defaultKeyAfterLoad, bool rebuild)
{
    if (keys.isEmpty())
        return;
    const QVariant plainGeneration = plainVariant(generation);
    if (m_lastTabsGeneration != plainGeneration) {
        m_lastTabsGeneration = plainGeneration;
        emit lastTabsGenerationChanged();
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

int DesktopShellState::resolvedMainPaneIndex(int index) const
{
    const QList<int> visible = visibleTabIndexes();
    if (index != Layout::kAiTabIndex && visible.contains(index))
        return index;
    for (int tab : visible) {
        if (tab != Layout::kAiTabIndex)
            return tab;
    }
    return -1;
}

void DesktopShellState::followNavigation()
{
    if (m_navIndex >= 0 && m_navIndex != Layout::kAiTabIndex && m_lastMainPaneIndex != m_navIndex) {
        m_lastMainPaneIndex = m_navIndex;
        emit lastMainPaneIndexChanged();
    }
    const bool wideOnAiTab = m_layoutWidth >= Layout::kSplitMinWindowWidth && m_navIndex == Layout::kAiTabIndex;
    if (wideOnAiTab && !m_wasWideOnAiTab)
        scheduleMainPaneRestore();
    m_wasWideOnAiTab = wideOnAiTab;
}

void DesktopShellState::scheduleMainPaneRestore()
{
    if (m_mainPaneRestoreScheduled)
        return;
    m_mainPaneRestoreScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_mainPaneRestoreScheduled = false;
        if (m_layoutWidth < Layout::kSplitMinWindowWidth || m_navIndex != Layout::kAiTabIndex)
            return;
        const int index = resolvedMainPaneIndex(m_lastMainPaneIndex);
        if (index >= 0)
            emit mainPaneRestoreRequested(index);
    });
}

} // namespace tvr
