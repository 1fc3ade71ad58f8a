#pragma once

#include "common/item_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractItemModel;

namespace tvr {

// One navigation button of the desktop sidebars: a visible home tab.
struct DesktopNavEntry
{
    int tabIndex = -1;
    QString key;
    QString title;
    QString icon;
    QString selectedIcon;
    bool operator==(const DesktopNavEntry &) const = default;
};

// The sidebars' navigation buttons in display order, roles "key", "title",
// "icon", "selectedIcon" and "tabIndex".
class DesktopNavEntryListModel : public ItemListModel<DesktopNavEntry>
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        IconRole,
        SelectedIconRole,
        TabIndexRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const DesktopNavEntry &item, int role) const override;
};

// The layout state of the desktop home shell: which columns are collapsed,
// where the split between the main pane and the AI pane lies, the split-handle
// drag, the navigation entries of the sidebars and the main-pane restore on
// the AI tab. The shell view binds its inputs (the layout width, the current
// tab, the width of the pane area and the home tabs) and draws what this
// computes.
class DesktopShellState : public QObject
{
    Q_OBJECT
    // Inputs.
    Q_PROPERTY(qreal layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
    Q_PROPERTY(int navIndex READ navIndex WRITE setNavIndex NOTIFY layoutChanged)
    Q_PROPERTY(qreal paneAreaWidth READ paneAreaWidth WRITE setPaneAreaWidth NOTIFY layoutChanged)
    // The visible home tabs in display order: a list model with the roles
    // "key", "title", "glyph", "selectedGlyph" and "tabIndex"; other roles are
    // ignored.
    Q_PROPERTY(QAbstractItemModel *navItems READ navItems WRITE setNavItems NOTIFY navItemsChanged)
    Q_PROPERTY(tvr::DesktopNavEntryListModel *navEntries READ navEntries CONSTANT)
    // The entries the sidebars show: without the AI tab while the AI pane is
    // beside the main pane.
    Q_PROPERTY(tvr::DesktopNavEntryListModel *sidebarEntries READ sidebarEntries CONSTANT)
    // The tab whose button carries the generating count and the recommendation dot.
    Q_PROPERTY(int workbenchTabIndex READ workbenchTabIndex CONSTANT)
    // The main pane header: the current tab's title, or the category selector on the feed.
    Q_PROPERTY(QString viewTitle READ viewTitle NOTIFY layoutChanged)
    Q_PROPERTY(bool showsCategorySelector READ showsCategorySelector NOTIFY layoutChanged)

    // Derived layout.
    Q_PROPERTY(bool split READ isSplit NOTIFY layoutChanged)
    Q_PROPERTY(bool showAiEntry READ showAiEntry NOTIFY layoutChanged)
    Q_PROPERTY(qreal maxContentWidth READ maxContentWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal sidebarTargetWidth READ sidebarTargetWidth NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(bool bothPanesOpen READ bothPanesOpen NOTIFY paneCollapseChanged)
    Q_PROPERTY(qreal targetFraction READ targetFraction NOTIFY splitTargetChanged)
    Q_PROPERTY(qreal usableWidth READ usableWidth NOTIFY splitTargetChanged)
    Q_PROPERTY(qreal minMainWidth READ minMainWidth NOTIFY splitTargetChanged)
    Q_PROPERTY(qreal maxMainWidth READ maxMainWidth NOTIFY splitTargetChanged)

    // State.
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(bool mainPaneCollapsed READ mainPaneCollapsed NOTIFY paneCollapseChanged)
    Q_PROPERTY(bool aiRailCollapsed READ aiRailCollapsed NOTIFY paneCollapseChanged)
    Q_PROPERTY(qreal splitRatio READ splitRatio NOTIFY splitRatioChanged)
    Q_PROPERTY(bool splitHandleHovered READ splitHandleHovered WRITE setSplitHandleHovered NOTIFY splitHandleHoveredChanged)
    Q_PROPERTY(bool splitDragging READ splitDragging NOTIFY splitDraggingChanged)
    Q_PROPERTY(bool splitJustCommitted READ splitJustCommitted NOTIFY splitJustCommittedChanged)
    Q_PROPERTY(qreal splitDragOffset READ splitDragOffset NOTIFY splitDragOffsetChanged)

public:
    explicit DesktopShellState(QObject *parent = nullptr);

    qreal layoutWidth() const { return m_layoutWidth; }
    void setLayoutWidth(qreal width);
    int navIndex() const { return m_navIndex; }
    void setNavIndex(int index);
    qreal paneAreaWidth() const { return m_paneAreaWidth; }
    void setPaneAreaWidth(qreal width);
    QAbstractItemModel *navItems() const { return m_navItems; }
    void setNavItems(QAbstractItemModel *items);
    DesktopNavEntryListModel *navEntries() const { return m_navEntries; }
    DesktopNavEntryListModel *sidebarEntries() const { return m_sidebarEntries; }
    // The tab indexes of the visible entries, in display order.
    QList<int> visibleTabIndexes() const;
    static int workbenchTabIndex();
    QString viewTitle() const;
    bool showsCategorySelector() const;

    bool isSplit() const;
    bool showAiEntry() const { return !isSplit(); }
    qreal maxContentWidth() const;
    qreal sidebarTargetWidth() const;
    bool bothPanesOpen() const { return !m_mainPaneCollapsed && !m_aiRailCollapsed; }
    qreal targetFraction() const;
    qreal usableWidth() const;
    qreal minMainWidth() const;
    qreal maxMainWidth() const;

    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    bool mainPaneCollapsed() const { return m_mainPaneCollapsed; }
    bool aiRailCollapsed() const { return m_aiRailCollapsed; }
    qreal splitRatio() const { return m_splitRatio; }
    bool splitHandleHovered() const { return m_splitHandleHovered; }
    void setSplitHandleHovered(bool hovered);
    bool splitDragging() const { return m_splitDragging; }
    bool splitJustCommitted() const { return m_splitJustCommitted; }
    qreal splitDragOffset() const { return m_splitDragOffset; }
    std::optional<qreal> pendingSplitRatio() const { return m_pendingSplitRatio; }

    // Widths of the split at the animated main fraction, for the current area.
    qreal mainWidthAt(qreal fraction) const;
    qreal aiWidthAt(qreal fraction) const;
    // The same for QML, with every input an argument so a binding that calls
    // them depends on all of them.
    Q_INVOKABLE qreal mainWidthFor(qreal area, qreal fraction, bool mainCollapsed, bool aiCollapsed) const;
    Q_INVOKABLE qreal aiWidthFor(qreal area, qreal fraction, bool mainCollapsed, bool aiCollapsed) const;
    Q_INVOKABLE bool showsCollapsedSidebar(bool collapsed, qreal columnWidth) const;
    Q_INVOKABLE bool showsPaneRail(bool collapsed, qreal columnWidth) const;

    Q_INVOKABLE void toggleSidebar();
    // The main and AI panes are never both collapsed: collapsing one opens the
    // other, and opening one puts the split back to its default ratio.
    Q_INVOKABLE void toggleMainPane();
    Q_INVOKABLE void toggleAiRail();
    // Double click on the handle; ends a drag under way without committing it.
    Q_INVOKABLE void resetSplitRatio();

    // The drag of the split handle. x is the pointer's horizontal position in
    // any fixed coordinate system; mainWidth the main pane's width as shown.
    Q_INVOKABLE void beginSplitDrag(int pointerId, qreal x, qreal mainWidth);
    Q_INVOKABLE void moveSplitDrag(int pointerId, qreal x);
    Q_INVOKABLE void endSplitDrag(int pointerId, bool commit);
    // Called once the frame that applied a committed drag was drawn.
    Q_INVOKABLE void clearSplitJustCommitted();

    // The tab to show in the main pane for `index`: itself when it is a
    // visible tab other than the AI tab, else the first such tab (-1 if none).
    Q_INVOKABLE int resolvedMainPaneIndex(int index) const;
    bool mainPaneRestoreScheduled() const { return m_mainPaneRestoreScheduled; }

signals:
    void layoutChanged();
    void navItemsChanged();
    void sidebarCollapsedChanged();
    void paneCollapseChanged();
    void splitTargetChanged();
    void splitRatioChanged();
    void splitHandleHoveredChanged();
    void splitDraggingChanged();
    void splitJustCommittedChanged();
    void splitDragOffsetChanged();

    // On a wide window the AI tab lives in the AI pane: the main pane goes back
    // to this tab.
    void mainPaneRestoreRequested(int tabIndex);

private:
    void setSplitRatio(qreal ratio);
    void setSplitDragOffset(qreal offset);
    void setSplitDragging(bool dragging);
    void setSplitJustCommitted(bool committed);
    void clearDrag();
    void followNavigation();
    void scheduleMainPaneRestore();
    void rebuildNavEntries();
    void updateSidebarEntries();

    qreal m_layoutWidth = 0;
    int m_navIndex = 0;
    qreal m_paneAreaWidth = 0;
    QPointer<QAbstractItemModel> m_navItems;
    QList<QMetaObject::Connection> m_modelConnections;
    DesktopNavEntryListModel *m_navEntries;
    DesktopNavEntryListModel *m_sidebarEntries;

    bool m_sidebarCollapsed = false;
    bool m_mainPaneCollapsed = false;
    bool m_aiRailCollapsed = false;
    qreal m_splitRatio;
    bool m_splitHandleHovered = false;
    bool m_splitDragging = false;
    bool m_splitJustCommitted = false;
    qreal m_splitDragOffset = 0;

    std::optional<int> m_splitPointer;
    std::optional<qreal> m_splitDragStartX;
    std::optional<qreal> m_splitDragStartWidth;
    std::optional<qreal> m_pendingSplitRatio;
    // The clamps of the layout in which the drag began.
    qreal m_dragUsable = 0;
    qreal m_dragMinMain = 0;
    qreal m_dragMaxMain = 0;

    int m_lastMainPaneIndex = -1;
    bool m_wasWideOnAiTab = false;
    bool m_mainPaneRestoreScheduled = false;
};

} // namespace tvr
