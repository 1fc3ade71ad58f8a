import QtQuick
import TvrTerminal

// The desktop form of the home screen: the sidebar column, then the main pane
// and, from 1280 wide and off the AI tab, the AI pane beside it with a handle
// between them. The shell keeps layout state only (DesktopShellState); the home
// screen owns the pages it shows and the operations its buttons ask for.
Rectangle {
    id: shell

    // The home view model: tabs, currentTabIndex, generatingCount, ...
    required property QtObject home
    // The home screen's tab pages, shown in the main pane. Placed, never destroyed.
    property Item mainContent: null
    // The conversation shown in the AI pane; a placeholder while null.
    property Item aiContent: null
    // Laid over the whole main pane when given (the embedded stock detail).
    property Item mainPaneOverlay: null
    // The feed's category tabs view model (tabs, generation,
    // defaultSelectedTabKeyAfterLoad); none until the feed provides it.
    property QtObject categoryTabs: null

    signal tabRequested(int tabIndex)
    signal categoryTabSelected(string key)
    signal newConversationRequested()
    signal conversationHistoryRequested()
    signal subscriptionSettingsRequested()
    signal profileRequested()

    readonly property int navIndex: home && home.currentTabIndex !== undefined ? home.currentTabIndex : 0
    readonly property int generatingCount: home && home.generatingCount !== undefined ? home.generatingCount : 0
    readonly property bool showWorkbenchDot: home ? home.showWorkbenchDot === true : false
    readonly property QtObject layoutState: shellLayout

    objectName: "desktop-home-shell"
    color: TvrPalette.surfaceMuted

    DesktopShellState {
        id: shellLayout
        layoutWidth: shell.width
        navIndex: shell.navIndex
        paneAreaWidth: paneArea.width
        navItems: shell.home ? shell.home.tabs : undefined
        onCategoryTabSelected: key => shell.categoryTabSelected(key)
        onMainPaneRestoreRequested: index => shell.tabRequested(index)
    }

    // Width animations start once the shell has its first real size, so it
    // does not grow in from zero when it appears.
    property bool _animate: false
    function _armAnimations() {
        if (!_animate && width > 0)
            Qt.callLater(() => { shell._animate = true })
    }
    onWidthChanged: _armAnimations()

    // ---- Placing the home screen's items ----------------------------------
    property Item _placedMain: null
    property Item _placedAi: null
    property Item _placedOverlay: null

    function _place(item, host) {
        if (!item)
            return
        item.parent = host
        item.anchors.fill = host
        item.visible = true
    }
    function _release(item, host) {
        // Only what is still ours: another shell may have taken it already.
        if (item && item.parent === host) {
            item.anchors.fill = undefined
            item.parent = null
        }
    }
    function _syncPlacement() {
        if (_placedMain !== mainContent)
            _release(_placedMain, mainPane.contentHost)
        if (_placedAi !== aiContent)
            _release(_placedAi, aiRail.bodyHost)
        if (_placedOverlay !== mainPaneOverlay)
            _release(_placedOverlay, mainPane.overlayHost)
        _placedMain = mainContent
        _placedAi = aiContent
        _placedOverlay = mainPaneOverlay
        _place(mainContent, mainPane.contentHost)
        _place(aiContent, aiRail.bodyHost)
        _place(mainPaneOverlay, mainPane.overlayHost)
    }
    onMainContentChanged: _syncPlacement()
    onAiContentChanged: _syncPlacement()
    onMainPaneOverlayChanged: _syncPlacement()

    // ---- Feed categories ----------------------------------------------------
    readonly property var _categories: {
        const tabs = categoryTabs && categoryTabs.tabs ? categoryTabs.tabs : []
        const list = []
        for (let i = 0; i < tabs.length; ++i) {
            const tab = tabs[i]
            if (tab && tab.key !== undefined)
                list.push({ key: String(tab.key), label: String(tab.label !== undefined ? tab.label : tab.key) })
        }
        return list
    }
    function _syncCategories(rebuild) {
        if (!categoryTabs)
            return
        const keys = _categories.map(tab => tab.key)
        if (keys.length === 0)
            return
        const fresh = typeof categoryTabs.defaultSelectedTabKeyAfterLoad === "function"
            ? categoryTabs.defaultSelectedTabKeyAfterLoad(shellLayout.lastTabsGeneration) : null
        shellLayout.syncCategoryTabs(keys, categoryTabs.generation, fresh ? String(fresh) : "", rebuild)
    }
    onCategoryTabsChanged: _syncCategories(false)
    Connections {
        target: shell.categoryTabs
        ignoreUnknownSignals: true
        function onTabsChanged() { shell._syncCategories(true) }
        function onGenerationChanged() { shell._syncCategories(true) }
    }

    Component.onCompleted: {
        _syncPlacement()
        _syncCategories(false)
        _armAnimations()
    }
    Component.onDestruction: {
        _release(_placedMain, mainPane.contentHost)
        _release(_placedAi, aiRail.bodyHost)
        _release(_placedOverlay, mainPane.overlayHost)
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
                Qt.callLater(() => shellLayout.clearSplitJustCommitted())
        }
    }

    // ---- Sidebar column -----------------------------------------------------
    Item {
        id: sidebarColumn
        objectName: "desktop-sidebar-width-animation"
        width: shellLayout.sidebarTargetWidth
        height: parent.height
        Behavior on width {
            enabled: shell._animate
            NumberAnimation { duration: 240; easing.type: Easing.InOutCubic }
        }

        Rectangle {
            objectName: "desktop-sidebar"
            anchors.fill: parent
            color: TvrPalette.background
            clip: true

            Loader {
                id: sidebarLoader
                // The rail stays until the expanding column reaches its full width.
                readonly property bool showsRail: shellLayout.showsCollapsedSidebar(shellLayout.sidebarCollapsed,
                                                                                    sidebarColumn.width)
                width: showsRail ? 55 : 288
                height: parent.height
                sourceComponent: showsRail ? collapsedSidebar : fullSidebar
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: TvrPalette.border
            }
        }
    }
    Component {
        id: fullSidebar
        DesktopSidebar {
            entries: shellLayout.sidebarEntries
            navIndex: shell.navIndex
            generatingCount: shell.generatingCount
            showWorkbenchDot: shell.showWorkbenchDot
            onTabRequested: index => shell.tabRequested(index)
            onCollapseRequested: shellLayout.toggleSidebar()
        }
    }
    Component {
        id: collapsedSidebar
        DesktopCollapsedSidebar {
            entries: shellLayout.sidebarEntries
            navIndex: shell.navIndex
            generatingCount: shell.generatingCount
            showWorkbenchDot: shell.showWorkbenchDot
            onExpandRequested: shellLayout.toggleSidebar()
            onTabRequested: index => shell.tabRequested(index)
            onSubscriptionSettingsRequested: shell.subscriptionSettingsRequested()
            onProfileRequested: shell.profileRequested()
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
                enabled: shell._animate && !shellLayout.splitDragging && !shellLayout.splitJustCommitted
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
                    visible: shellLayout.split && shell._mainRailShown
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
                    onNewConversationRequested: shell.newConversationRequested()
                    onConversationHistoryRequested: shell.conversationHistoryRequested()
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
                enabled: shell._animate
                NumberAnimation { duration: 240; easing.type: Easing.InOutCubic }
            }

            DesktopCollapsedMainPane {
                anchors.fill: parent
                visible: !shellLayout.split && shell._mainRailShown
                // The collapse flags have no effect here; a narrow column has nothing to expand.
                onExpandRequested: {}
            }
        }
    }

    // The one main pane; it moves between the split and the single column, so
    // the page it holds is never rebuilt by a layout change.
    readonly property bool _mainRailShown: shellLayout.showsPaneRail(shellLayout.split && shellLayout.mainPaneCollapsed,
                                                                     shellLayout.split ? mainDrag.width : singleColumn.width)
    DesktopMainPane {
        id: mainPane
        parent: shellLayout.split ? mainDrag : singleColumn
        anchors.fill: parent
        visible: !shell._mainRailShown
        navIndex: shell.navIndex
        maxContentWidth: shellLayout.maxContentWidth
        allowCollapse: shellLayout.split
        categories: shell._categories
        selectedCategoryKey: shellLayout.selectedCategoryKey
        onCategoryChosen: key => shellLayout.selectCategory(key, true, false)
        onCollapseRequested: shellLayout.toggleMainPane()
    }
}
