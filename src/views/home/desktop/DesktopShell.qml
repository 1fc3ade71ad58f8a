pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// The desktop form of the home screen: the sidebar column, then the main pane
// and, from 1280 wide and off the AI tab, the AI pane beside it with a handle
// between them. The shell keeps layout state (DesktopShellState) and the feed
// category choice (FeedCategorySelection); the home screen owns the pages it
// shows, and its view model the tabs and the operations the buttons call.
Rectangle {
    id: shell

    required property HomeViewModel home
    // The home screen's tab pages, shown in the main pane. Placed, never destroyed.
    property Item mainContent: null
    // The conversation shown in the AI pane; a placeholder while null.
    property Item aiContent: null
    // Laid over the whole main pane when given (the embedded stock detail).
    property Item mainPaneOverlay: null
    // The feed's category tabs, none until the home screen hands them over.
    property HomeCategoryTabsViewModel categoryTabs: null
    // A page is pushed over the home screen (the sidebar boards pause their polls).
    property bool homeCovered: false

    signal categoryTabSelected(string key)

    readonly property int navIndex: home.navigator.currentTabIndex
    readonly property DesktopShellState layoutState: shellLayout
    readonly property FeedCategorySelection categorySelection: feedCategories

    objectName: "desktop-home-shell"
    color: TvrPalette.surfaceMuted

    enum Sidebar { Full, Rail }

    DesktopShellState {
        id: shellLayout
        layoutWidth: shell.width
        navIndex: shell.navIndex
        paneAreaWidth: paneArea.width
        navItems: shell.home.navigator.tabs
        onMainPaneRestoreRequested: index => shell.home.navigator.selectTab(index)
    }
    FeedCategorySelection {
        id: feedCategories
        source: shell.categoryTabs
        shownCategoryKey: shell.home.feedCategoryRequests.currentCategoryKey
        onCategoryTabSelected: key => shell.categoryTabSelected(key)
    }

    // Width animations start once the shell has its first real size, so it
    // does not grow in from zero when it appears.
    property bool animationsArmed: false
    function armAnimations() {
        if (!animationsArmed && width > 0)
            armLater.restart()
    }
    Timer {
        id: armLater
        interval: 0
        onTriggered: shell.animationsArmed = true
    }
    onWidthChanged: armAnimations()

    // ---- Placing the home screen's items ----------------------------------
    property Item placedMain: null
    property Item placedAi: null
    property Item placedOverlay: null

    function place(item: Item, host: Item) {
        if (!item)
            return
        item.parent = host
        item.anchors.fill = host
        item.visible = true
    }
    // Untyped parameters: qmlcachegen 6.4 crashes on this body with typed ones.
    function release(item, host) {
        // Only what is still ours: another shell may have taken it already.
        if (item && item.parent === host) {
            item.anchors.fill = undefined
            item.parent = null
        }
    }
    function syncPlacement() {
        if (placedMain !== mainContent)
            release(placedMain, mainPane.contentHost)
        if (placedAi !== aiContent)
            release(placedAi, aiRail.bodyHost)
        if (placedOverlay !== mainPaneOverlay)
            release(placedOverlay, mainPane.overlayHost)
        placedMain = mainContent
        placedAi = aiContent
        placedOverlay = mainPaneOverlay
        place(mainContent, mainPane.contentHost)
        place(aiContent, aiRail.bodyHost)
        place(mainPaneOverlay, mainPane.overlayHost)
    }
    onMainContentChanged: syncPlacement()
    onAiContentChanged: syncPlacement()
    onMainPaneOverlayChanged: syncPlacement()

    Component.onCompleted: {
        syncPlacement()
        armAnimations()
    }
    Component.onDestruction: {
        release(placedMain, mainPane.contentHost)
        release(placedAi, aiRail.bodyHost)
        release(placedOverlay, mainPane.overlayHost)
    }

    // A committed drag jumps to its split in one frame; later changes animate.
    Connections {
        target: shell.Window.window
        enabled: shellLayout.splitJustCommitted
        function onAfterAnimating() { shellLayout.clearSplitJustCommitted() }
    }
    Connections {
        target: shellLayout
        function onSplitJustCommittedChanged() {
            if (shellLayout.splitJustCommitted && !shell.Window.window)
                clearSplitLater.restart()
        }
    }
    Timer {
        id: clearSplitLater
        interval: 0
        onTriggered: shellLayout.clearSplitJustCommitted()
    }

    // ---- Sidebar column -----------------------------------------------------
    Item {
        id: sidebarColumn
        objectName: "desktop-sidebar-width-animation"
        width: shellLayout.sidebarTargetWidth
        height: parent.height
        Behavior on width {
            enabled: shell.animationsArmed
            NumberAnimation { duration: 240; easing.type: Easing.InOutCubic }
        }

        Rectangle {
            objectName: "desktop-sidebar"
            anchors.fill: parent
            color: TvrPalette.background
            clip: true

            Repeater {
                id: sidebars
                // The rail stays until the expanding column reaches its full width.
                readonly property int sidebar: shellLayout.showsCollapsedSidebar(shellLayout.sidebarCollapsed,
                                                                                 sidebarColumn.width)
                                               ? DesktopShell.Rail : DesktopShell.Full
                model: [sidebars.sidebar]
                delegate: DelegateChooser {
                    role: "modelData"
                    DelegateChoice {
                        roleValue: DesktopShell.Full
                        DesktopSidebar {
                            width: 288
                            height: sidebarColumn.height
                            home: shell.home
                            entries: shellLayout.sidebarEntries
                            navIndex: shell.navIndex
                            workbenchTabIndex: shellLayout.workbenchTabIndex
                            generatingCount: shell.home.badge.count
                            showWorkbenchDot: shell.home.badge.showWorkbenchDot
                            homeCovered: shell.homeCovered
                            onTabRequested: index => shell.home.navigator.selectTab(index)
                            onCollapseRequested: shellLayout.toggleSidebar()
                        }
                    }
                    DelegateChoice {
                        roleValue: DesktopShell.Rail
                        DesktopCollapsedSidebar {
                            width: 55
                            height: sidebarColumn.height
                            entries: shellLayout.sidebarEntries
                            navIndex: shell.navIndex
                            workbenchTabIndex: shellLayout.workbenchTabIndex
                            generatingCount: shell.home.badge.count
                            showWorkbenchDot: shell.home.badge.showWorkbenchDot
                            onExpandRequested: shellLayout.toggleSidebar()
                            onTabRequested: index => shell.home.navigator.selectTab(index)
                            onSubscriptionSettingsRequested: shell.home.actions.openSubscriptionSettings()
                            onProfileRequested: shell.home.actions.openProfile()
                        }
                    }
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: TvrPalette.border
            }
        }
    }

    // ---- Pane area ----------------------------------------------------------
    Item {
        id: paneArea
        x: sidebarColumn.width
        width: Math.max(0, shell.width - x)
        height: parent.height

        // Split layout: main column, 6-px gap with the handle, AI column.
        Item {
            id: splitRow
            objectName: "desktop-content-pane-width-animation"
            anchors.fill: parent
            visible: shellLayout.split

            property real fraction: shellLayout.targetFraction
            Behavior on fraction {
                enabled: shell.animationsArmed && !shellLayout.splitDragging && !shellLayout.splitJustCommitted
                NumberAnimation { duration: 240; easing.type: Easing.InOutCubic }
            }
            readonly property real mainWidth: shellLayout.mainWidthFor(width, fraction, shellLayout.mainPaneCollapsed,
                                                                       shellLayout.aiRailCollapsed)
            readonly property real aiWidth: shellLayout.aiWidthFor(width, fraction, shellLayout.mainPaneCollapsed,
                                                                   shellLayout.aiRailCollapsed)

            Item {
                id: mainDrag
                objectName: "desktop-main-pane-drag-content"
                width: splitRow.mainWidth
                height: parent.height
                clip: true

                DesktopCollapsedMainPane {
                    anchors.fill: parent
                    visible: shellLayout.split && shell.mainRailShown
                    onExpandRequested: shellLayout.toggleMainPane()
                }
                // Panes ignore the pointer while the handle is dragged.
                MouseArea {
                    anchors.fill: parent
                    z: 10
                    visible: shellLayout.splitDragging
                    hoverEnabled: true
                    acceptedButtons: Qt.AllButtons
                }
            }
            Item {
                id: aiDrag
                objectName: "desktop-ai-pane-drag-content"
                x: splitRow.mainWidth + (shellLayout.bothPanesOpen ? 6 : 0)
                width: splitRow.aiWidth
                height: parent.height
                clip: true

                readonly property bool railShown: shellLayout.showsPaneRail(shellLayout.aiRailCollapsed, width)

                DesktopAiRail {
                    id: aiRail
                    anchors.fill: parent
                    visible: !aiDrag.railShown
                    showLeftBorder: shellLayout.mainPaneCollapsed
                    hasContent: shell.aiContent !== null
                    onNewConversationRequested: shell.home.actions.startNewConversationInSupportingRail()
                    onConversationHistoryRequested: shell.home.actions.openConversationHistory()
                    onCollapseRequested: shellLayout.toggleAiRail()
                }
                DesktopCollapsedAiRail {
                    anchors.fill: parent
                    visible: aiDrag.railShown
                    onExpandRequested: shellLayout.toggleAiRail()
                }
                MouseArea {
                    anchors.fill: parent
                    z: 10
                    visible: shellLayout.splitDragging
                    hoverEnabled: true
                    acceptedButtons: Qt.AllButtons
                }
            }
            DesktopSplitHandle {
                visible: shellLayout.bothPanesOpen
                // Follows the drag offset alone; the panes resize on release.
                x: splitRow.mainWidth + shellLayout.splitDragOffset
                height: parent.height
                shellState: shellLayout
                coordinateItem: paneArea
                mainWidth: splitRow.mainWidth
            }
        }

        // Single layout: the main column fills the area.
        Item {
            id: singleColumn
            objectName: "desktop-main-pane-width-animation"
            width: paneArea.width
            height: parent.height
            visible: !shellLayout.split
            clip: true
            Behavior on width {
                enabled: shell.animationsArmed
                NumberAnimation { duration: 240; easing.type: Easing.InOutCubic }
            }

            DesktopCollapsedMainPane {
                anchors.fill: parent
                visible: !shellLayout.split && shell.mainRailShown
                // The collapse flags have no effect here; a narrow column has nothing to expand.
                onExpandRequested: {}
            }
        }
    }

    // The one main pane; it moves between the split and the single column, so
    // the page it holds is never rebuilt by a layout change.
    readonly property bool mainRailShown: shellLayout.showsPaneRail(shellLayout.split && shellLayout.mainPaneCollapsed,
                                                                     shellLayout.split ? mainDrag.width : singleColumn.width)
    DesktopMainPane {
        id: mainPane
        parent: shellLayout.split ? mainDrag : singleColumn
        anchors.fill: parent
        visible: !shell.mainRailShown
        title: shellLayout.viewTitle
        showsCategories: shellLayout.showsCategorySelector
        maxContentWidth: shellLayout.maxContentWidth
        allowCollapse: shellLayout.split
        showsSourceSearch: shell.navIndex === 2
        onSourceSearchRequested: shell.home.actions.openSourceSearch()
        categories: feedCategories.categories
        selectedCategoryKey: feedCategories.selectedCategoryKey
        onCategoryChosen: key => feedCategories.selectCategory(key, true, false)
        onCollapseRequested: shellLayout.toggleMainPane()
    }
}
