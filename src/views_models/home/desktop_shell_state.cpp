/*
 * Holds the desktop shell's navigation and split state and announces changes to the view, leaving
 * width arithmetic to DesktopShellLayout. Navigation rows are copied from the source model into
 * m_navEntries and from there, with or without the AI entry, into m_sidebarEntries. A drag runs
 * through begin, move and end with one pointer id, and only a committed end changes the stored
 * ratio. Landing on the AI tab in a wide layout leads to a deferred request to restore a main pane
 * tab.
 */
#include "views_models/home/desktop_shell_state.h"

#include "views_models/home/desktop_shell_layout.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTimer>

namespace tvr {

namespace {

using Layout = DesktopShellLayout;

// The main pane header's title per tab index; the feed shows its categories instead.
const QStringList kViewTitles = {QString(), QStringLiteral("AI"), QStringLiteral("知识库"),
                                 QStringLiteral("交付物"), QStringLiteral("策略"), QStringLiteral("因子看板")};

} // namespace

QVariant DesktopNavEntryListModel::itemData(const DesktopNavEntry &item, int role) const
{
    switch (role) {
    case KeyRole:
        return item.key;
    // Shares the title with TitleRole, so views that know only Qt's standard roles still show
    // text.
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case IconRole:
        return item.icon;
    case SelectedIconRole:
        return item.selectedIcon;
    case TabIndexRole:
        return item.tabIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopNavEntryListModel::roleNames() const
{
    return {{KeyRole, "key"},
            {TitleRole, "title"},
            {IconRole, "icon"},
            {SelectedIconRole, "selectedIcon"},
            {TabIndexRole, "tabIndex"}};
}

// Both list models are children of this object and are deleted with it.
DesktopShellState::DesktopShellState(QObject *parent)
    : QObject(parent),
      m_navEntries(new DesktopNavEntryListModel(this)),
      m_sidebarEntries(new DesktopNavEntryListModel(this)),
      m_splitRatio(Layout::kDefaultSplitRatio)
{
}

void DesktopShellState::setLayoutWidth(qreal width)
{
    // qFuzzyCompare is relative and does not work against zero; adding 1 to both sides makes a
    // width of 0 comparable.
    if (qFuzzyCompare(m_layoutWidth + 1, width + 1))
        return;
    // Taken before the write, because the sidebar list depends on the width only through the
    // split. On the feed tab 1270 to 1290 updates it, 1290 to 1300 does not.
    const bool wasSplit = isSplit();
    m_layoutWidth = width;
    emit layoutChanged();
    if (wasSplit != isSplit())
        updateSidebarEntries();
    // Needed here as well as in setNavIndex(), since widening the window while on the AI tab
    // counts as arriving there wide.
    followNavigation();
}

void DesktopShellState::setNavIndex(int index)
{
    if (m_navIndex == index)
        return;
    // In a wide layout, going from the feed to the AI tab ends the split.
    const bool wasSplit = isSplit();
    m_navIndex = index;
    emit layoutChanged();
    if (wasSplit != isSplit())
        updateSidebarEntries();
    followNavigation();
}

void DesktopShellState::setPaneAreaWidth(qreal width)
{
    if (qFuzzyCompare(m_paneAreaWidth + 1, width + 1))
        return;
    m_paneAreaWidth = width;
    emit layoutChanged();
    // The target moves with the area even at an unchanged ratio, because a collapsed pane's share
    // is the fixed rail width divided by the area.
    emit splitTargetChanged();
}

void DesktopShellState::setNavItems(QAbstractItemModel *items)
{
    if (m_navItems == items)
        return;
    // Without this the previous model would go on triggering rebuilds after it was replaced.
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_navItems = items;
    if (items) {
        // One handler fits all these signals because a rebuild reads every row again and needs no
        // row ranges.
        const auto rebuild = [this] { rebuildNavEntries(); };
        m_modelConnections << connect(items, &QAbstractItemModel::modelReset, this, rebuild)
                           << connect(items, &QAbstractItemModel::rowsInserted, this, rebuild)
                           << connect(items, &QAbstractItemModel::rowsRemoved, this, rebuild)
                           << connect(items, &QAbstractItemModel::rowsMoved, this, rebuild)
                           << connect(items, &QAbstractItemModel::layoutChanged, this, rebuild)
                           << connect(items, &QAbstractItemModel::dataChanged, this, rebuild)
                           << connect(items, &QObject::destroyed, this, rebuild);
    }
    emit navItemsChanged();
    // Runs after the signal, so a slot on navItemsChanged() still finds the old entries.
    rebuildNavEntries();
}

void DesktopShellState::rebuildNavEntries()
{
    QList<DesktopNavEntry> entries;
    if (QAbstractItemModel *model = m_navItems.data()) {
        // Roles are looked up by name, so the source may number them as it likes. Renaming one of
        // these roles in the source gives -1 here, not a build error.
        const auto roles = model->roleNames();
        const int keyRole = roles.key("key", -1);
        const int titleRole = roles.key("title", -1);
        const int iconRole = roles.key("glyph", -1);
        const int selectedIconRole = roles.key("selectedGlyph", -1);
        const int tabIndexRole = roles.key("tabIndex", -1);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString icon = model->data(index, iconRole).toString();
            const QString selectedIcon = model->data(index, selectedIconRole).toString();
            // toInt() returns 0 on failure, which is also the feed's tab index; the flag turns an
            // unreadable value into -1 instead.
            bool ok = false;
            const int tabIndex = model->data(index, tabIndexRole).toInt(&ok);
            // An entry without a selected icon uses its normal one in both states.
            entries << DesktopNavEntry{ok ? tabIndex : -1, model->data(index, keyRole).toString(),
                                       model->data(index, titleRole).toString(), icon,
                                       selectedIcon.isEmpty() ? icon : selectedIcon};
        }
    }
    m_navEntries->assign(entries);
    // Must follow the assignment above, since the sidebar list is derived from m_navEntries.
    updateSidebarEntries();
}

void DesktopShellState::updateSidebarEntries()
{
    // A smallest change, never a reset: the sidebars keep their buttons when
    // the AI entry comes and goes with the layout.
    if (showAiEntry()) {
        m_sidebarEntries->assign(m_navEntries->items());
        return;
    }
    // Beside an open split, tabs 0, 1, 2 become 0, 2.
    QList<DesktopNavEntry> entries;
    for (const DesktopNavEntry &e : m_navEntries->items()) {
        if (e.tabIndex != Layout::kAiTabIndex)
            entries << e;
    }
    m_sidebarEntries->assign(entries);
}

// Covers the AI tab too, even while the sidebar leaves it out; resolvedMainPaneIndex() does its
// own skipping.
QList<int> DesktopShellState::visibleTabIndexes() const
{
    QList<int> indexes;
    for (const DesktopNavEntry &e : m_navEntries->items())
        indexes << e.tabIndex;
    return indexes;
}

int DesktopShellState::workbenchTabIndex()
{
    return Layout::kWorkbenchTabIndex;
}

QString DesktopShellState::viewTitle() const
{
    // value() returns an empty string for an index outside the list, negative ones included, where
    // at() would assert or read out of bounds.
    return kViewTitles.value(m_navIndex);
}

bool DesktopShellState::showsCategorySelector() const
{
    return m_navIndex == Layout::kFeedTabIndex;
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
    // The limits do not depend on the fraction, so 0 serves as a filler here and in
    // maxMainWidth().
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

// Works from its arguments alone, so a caller can ask about an area or collapse state other than
// the current one.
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
    // Collapsing one pane opens the other, so the two are not left collapsed together. Reopening
    // returns to the default ratio, which discards an earlier dragged one.
    if (m_mainPaneCollapsed)
        m_aiRailCollapsed = false;
    else
        m_splitRatio = Layout::kDefaultSplitRatio;
    // Signals wait until both flags and the ratio are settled, so no slot sees a half-made change.
    emit paneCollapseChanged();
    emit splitRatioChanged();
    emit splitTargetChanged();
}

void DesktopShellState::toggleAiRail()
{
    m_aiRailCollapsed = !m_aiRailCollapsed;
    // Mirrors toggleMainPane(); a change to the rule in one belongs in the other.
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
        // With the pointer forgotten, later moves and the release of that press no longer match
        // and are ignored.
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

// Resets only the silent drag fields; the offset and the dragging flag have signals and are reset
// by the callers through their setters.
void DesktopShellState::clearDrag()
{
    m_splitPointer.reset();
    m_splitDragStartX.reset();
    m_splitDragStartWidth.reset();
    m_pendingSplitRatio.reset();
}

void DesktopShellState::beginSplitDrag(int pointerId, qreal x, qreal mainWidth)
{
    // A second finger or button cannot take over a drag that is already running.
    if (m_splitPointer)
        return;
    const auto s = Layout::split(m_paneAreaWidth, m_splitRatio, m_mainPaneCollapsed, m_aiRailCollapsed);
    // A collapsed pane leaves nothing to drag, and a positive usable width keeps the divisions
    // here and in moveSplitDrag() valid.
    if (!s.bothOpen || s.usable <= 0)
        return;
    setSplitDragOffset(0);
    m_splitPointer = pointerId;
    m_splitDragStartX = x;
    m_splitDragStartWidth = mainWidth;
    // The limits are frozen for the whole drag, so a change of the area meanwhile does not shift
    // them.
    m_dragUsable = s.usable;
    m_dragMinMain = s.minMain;
    m_dragMaxMain = s.maxMain;
    // Set at once, so a release without any move commits the width at the press: 768 of 1280 gives
    // 0.6.
    m_pendingSplitRatio = mainWidth / s.usable;
    setSplitDragging(true);
}

void DesktopShellState::moveSplitDrag(int pointerId, qreal x)
{
    // An empty optional equals no id, so this also drops moves that arrive outside a drag.
    if (m_splitPointer != pointerId || !m_splitDragStartX || !m_splitDragStartWidth)
        return;
    // Measured from the press and not from the last move, so clamping loses nothing when the
    // pointer comes back. From 768, a pull of 200 stops at 920 of 1280: ratio 0.71875, offset 152.
    const qreal width = qBound(m_dragMinMain, *m_splitDragStartWidth + (x - *m_splitDragStartX), m_dragMaxMain);
    m_pendingSplitRatio = width / m_dragUsable;
    setSplitDragOffset(width - *m_splitDragStartWidth);
}

void DesktopShellState::endSplitDrag(int pointerId, bool commit)
{
    if (m_splitPointer != pointerId)
        return;
    // Copied first because clearDrag() empties the member.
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
    // A committed drag leaves the flag up, so it has to be lowered here once the panes have taken
    // their new widths.
    setSplitJustCommitted(false);
}

int DesktopShellState::resolvedMainPaneIndex(int index) const
{
    const QList<int> visible = visibleTabIndexes();
    // A remembered tab may have disappeared from the navigation since; then the first entry that
    // is not the AI tab stands in, and -1 means there is none.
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
    // The AI tab is skipped, so this still names the tab shown before it.
    if (m_navIndex >= 0 && m_navIndex != Layout::kAiTabIndex)
        m_lastMainPaneIndex = m_navIndex;
    const bool wideOnAiTab = m_layoutWidth >= Layout::kSplitMinWindowWidth && m_navIndex == Layout::kAiTabIndex;
    // Reacts to the transition only: on the AI tab, 1200 to 1300 schedules a restore, and 1300 to
    // 1400 does not schedule another.
    if (wideOnAiTab && !m_wasWideOnAiTab)
        scheduleMainPaneRestore();
    m_wasWideOnAiTab = wideOnAiTab;
}

void DesktopShellState::scheduleMainPaneRestore()
{
    // Several changes within one turn of the event loop result in a single request.
    if (m_mainPaneRestoreScheduled)
        return;
    m_mainPaneRestoreScheduled = true;
    // A zero timer runs once control is back in the event loop, so the request is not emitted from
    // inside a setter. With this object as context, the call is dropped if the object is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        m_mainPaneRestoreScheduled = false;
        // Width and tab may have changed since scheduling, so the condition is tested again.
        if (m_layoutWidth < Layout::kSplitMinWindowWidth || m_navIndex != Layout::kAiTabIndex)
            return;
        // Resolved only now, against the tabs visible at this moment.
        const int index = resolvedMainPaneIndex(m_lastMainPaneIndex);
        if (index >= 0)
            emit mainPaneRestoreRequested(index);
    });
}

} // namespace tvr
