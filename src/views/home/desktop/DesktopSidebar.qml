pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import TvrTerminal

// The expanded sidebar column: brand lockup with the company card, divider,
// tab buttons, the two boards aligned to the bottom of the free space, and
// the user dock. It owns the company switcher popover, laid over the window
// and placed beside the company card.
Item {
    id: root
    required property HomeViewModel home
    required property DesktopNavEntryListModel entries
    required property int navIndex
    // The tab whose button shows the generating count and the recommendation dot.
    required property int workbenchTabIndex
    required property int generatingCount
    required property bool showWorkbenchDot
    // A page pushed over the home screen hides it; the boards then stop polling.
    property bool homeCovered: false
    // The boards are on screen: this sidebar exists only while it is expanded,
    // and it counts only when shown, uncovered and in a window not minimised.
    readonly property bool boardsActive: root.visible && !root.homeCovered
                                         && root.Window.visibility !== Window.Minimized
                                         && root.Window.visibility !== Window.Hidden
    // The board slots, for the boards placed into them.
    readonly property Item marketBoardSlot: marketCard.contentSlot
    readonly property Item newsFlashSlot: wireCard.contentSlot
    readonly property DesktopSidebarState sidebarState: sidebarModel
    signal tabRequested(int tabIndex)
    signal collapseRequested()

    objectName: "desktop-sidebar-content"
    width: 288

    DesktopSidebarState {
        id: sidebarModel
        services: root.home.services
        onStockSwitched: root.home.actions.handleStockSwitched()
        onStockSearchRequested: root.home.actions.openStockSearch()
        // After this frame, and only while the sidebar is still shown.
        onStockSwitcherOpened: focusLater.restart()
    }
    Timer {
        id: focusLater
        interval: 0
        onTriggered: root.focusSwitcherField()
    }

    function focusSwitcherField() {
        const panel = switcherPanels.itemAt(0) as DesktopStockSwitcherPanel
        if (root.visible && root.Window.window && panel)
            panel.searchField.forceActiveFocus()
    }

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        height: parent.height - 32
        spacing: 12

        DesktopBrandLockup {
            id: lockup
            width: parent.width
            showCompanySummary: sidebarModel.showCompanySummary
            card: sidebarModel.companyCard
            onStockDetailRequested: root.home.actions.openStockDetail()
            onSwitchRequested: sidebarModel.toggleStockSwitcher()
            onComparableCompaniesRequested: root.home.actions.openComparableCompanies()
            onCollapseRequested: root.collapseRequested()
        }
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Column {
            id: navColumn
            width: parent.width
            spacing: 4

            Repeater {
                model: root.entries
                delegate: DesktopNavButton {
                    id: navButton
                    required property int tabIndex
                    required property string title
                    required property string icon
                    required property string selectedIcon
                    readonly property bool isWorkbench: tabIndex === root.workbenchTabIndex
                    objectName: "desktop-nav-" + tabIndex
                    width: navColumn.width
                    label: title
                    selected: tabIndex === root.navIndex
                    glyph: selected ? selectedIcon : icon
                    count: isWorkbench ? root.generatingCount : 0
                    showDot: isWorkbench && root.showWorkbenchDot
                    onTapped: root.tabRequested(navButton.tabIndex)
                }
            }
        }
        // The boards sit at the bottom of what is left, and scroll when it is too little.
        Flickable {
            id: boardArea
            objectName: "desktop-board-area"
            width: parent.width
            height: Math.max(0, column.height - lockup.height - 1 - navColumn.height - dock.height - 4 * column.spacing)
            contentWidth: width
            contentHeight: Math.max(height, boards.height)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: boards
                y: boardArea.contentHeight - height
                width: boardArea.width
                spacing: TvrScreenUtil.spacingValue(12)

                DesktopCollapsibleBoardCard {
                    id: marketCard
                    objectName: "desktop-market-board-card"
                    slotName: "desktop-market-board-slot"
                    width: parent.width
                    height: sidebarModel.marketBoardExpanded ? 270 : 84
                    expanded: sidebarModel.marketBoardExpanded
                    onToggleRequested: sidebarModel.toggleMarketBoard()
                    Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

                    DesktopMarketBoard {
                        anchors.fill: parent
                        services: root.home.services
                        stockCode: root.home.services.stockContext.stockCode
                        active: root.boardsActive
                        expanded: marketCard.expanded
                        onToggleExpandedRequested: marketCard.toggleRequested()
                        onSelectCompanyRequested: sidebarModel.selectCompany()
                    }
                }
                DesktopCollapsibleBoardCard {
                    id: wireCard
                    objectName: "desktop-news-flash-card"
                    slotName: "desktop-news-flash-slot"
                    width: parent.width
                    height: sidebarModel.wireBoardExpanded ? 300 : 128
                    expanded: sidebarModel.wireBoardExpanded
                    onToggleRequested: sidebarModel.toggleWireBoard()
                    Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

                    FinancialTelegraphPanel {
                        anchors.fill: parent
                        services: root.home.services
                        stockCode: root.home.services.stockContext.stockCode
                        active: root.boardsActive
                        expanded: wireCard.expanded
                        onToggleExpandedRequested: wireCard.toggleRequested()
                        onAskAiRequested: item => root.home.ai.openFinancialTelegraphAskAi(item)
                    }
                }
            }
        }
        DesktopUserDock {
            id: dock
            width: parent.width
            onAssistantChanged: agentId => root.home.navigator.handleAssistantChanged(agentId)
            onSubscriptionSettingsRequested: root.home.actions.openSubscriptionSettings()
            onProfileRequested: root.home.actions.openProfile()
        }
    }

    // The switcher popover's layer: over the whole window while open.
    FocusScope {
        id: switcherLayer
        objectName: "desktop-stock-switcher-layer"
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.fill: parent
        z: 1000
        visible: sidebarModel.stockSwitcherOpen
        focus: visible
        Keys.onEscapePressed: sidebarModel.closeStockSwitcher()

        readonly property point position: {
            const card = lockup.companyCard
            if (!visible || !card)
                return Qt.point(8, 8)
            const r = card.mapToItem(switcherLayer, 0, 0, card.width, card.height)
            return sidebarModel.stockSwitcherPosition(r.x, r.y, r.width, r.height, width, height,
                                               TvrScreenUtil.spacingValue(8))
        }

        MouseArea {
            objectName: "desktop-stock-switcher-dismiss-area"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            // A press on the switch button is left to the button, whose click
            // then closes the switcher: closing on the press would let the
            // release open it again.
            onPressed: mouse => {
                const button = lockup.companySwitchButton
                const at = mapToItem(button, mouse.x, mouse.y)
                if (button.visible && button.contains(at)) {
                    mouse.accepted = false
                    return
                }
                sidebarModel.closeStockSwitcher()
            }
        }
        // A Repeater, not a Loader: a 6.4 Loader refuses bound components.
        Repeater {
            id: switcherPanels
            model: switcherLayer.visible && sidebarModel.stockSearch ? 1 : 0
            delegate: DesktopStockSwitcherPanel {
                objectName: "desktop-stock-switcher-panel"
                x: switcherLayer.position.x
                y: switcherLayer.position.y
                width: 248
                height: 360
                viewModel: sidebarModel.stockSearch
                boundCode: sidebarModel.boundStockCode
                onChosen: (stockCode, stockName) => sidebarModel.selectStock(stockCode, stockName)
            }
        }
        DesktopStockSwitcherShell {
            x: switcherLayer.position.x
            y: switcherLayer.position.y
            width: 248
            height: 360
            visible: switcherLayer.visible && !sidebarModel.stockSearch
            BusyIndicator {
                anchors.centerIn: parent
                running: OnScreen.shown
            }
        }
    }
}
