pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The deliverables tab: the filter bar over the outputs of the chosen agent.
// Wide from a window width of 900 (the bar stays put); narrow below (the bar
// is the list's first entry and scrolls away).
Item {
    id: root
    objectName: "workbench-page"

    // Made, started and stopped by its owner (the home screen follows the tab).
    required property WorkbenchPageViewModel controller
    // The window's width decides the layout; a test may set it.
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool wide: windowWidth >= 900
    readonly property real horizontalPadding: wide ? TvrAdaptive.horizontalPadding : TvrSpacing.x4
    property int shownAgentId: -1


    function remainingDistance(): real {
        return Math.max(0, list.contentHeight + list.originY - list.height - list.contentY)
    }
    function openDateSheet() { dateSheet.openSheet() }
    function openAgentDrawer() { agentDrawer.open() }
    function checkLoadMore(byUser: bool) {
        root.controller.checkLoadMore(root.remainingDistance(), byUser)
    }

    // One scroll position per agent: kept when the list switches away, restored on return.
    function switchAgent() {
        const next = root.controller.selectedAgentId
        if (next === root.shownAgentId)
            return
        if (root.shownAgentId >= 0)
            root.controller.rememberScrollPosition(root.shownAgentId, list.contentY - list.originY)
        root.shownAgentId = next
        list.contentY = list.originY + root.controller.scrollPositionFor(next)
    }

    // The fill check runs once, after the next frame.
    property bool loadMoreCheckPending: false
    function requestLoadMoreCheck() {
        if (root.loadMoreCheckPending)
            return
        root.loadMoreCheckPending = true
        if (root.Window.window)
            root.Window.window.update()
        else
            root.runPendingLoadMoreCheck()
    }
    function runPendingLoadMoreCheck() {
        if (!root.loadMoreCheckPending)
            return
        root.loadMoreCheckPending = false
        root.checkLoadMore(false)
    }
    Connections {
        target: root.Window.window
        enabled: root.loadMoreCheckPending
        function onFrameSwapped() { root.runPendingLoadMoreCheck() }
    }

    Connections {
        target: root.controller
        function onLoadMoreCheckRequested() { root.requestLoadMoreCheck() }
        function onChanged() { root.switchAgent() }
        function onConfirmRequested(requestId: int, title: string, text: string, danger: bool) {
            confirmDialog.ask(requestId, title, text, danger)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: TvrPalette.background
    }

    // Wide: the bar stays above the list (built only in that layout, so that
    // its keys name one item).
    Item {
        id: wideSearch
        x: root.horizontalPadding
        width: root.width - 2 * root.horizontalPadding
        height: root.wide ? TvrScreenUtil.spacingValue(38) + 2 * TvrSpacing.x2 : 0
        // An instantiator, not a Loader: a 6.4 Loader cannot create bound components.
        Instantiator {
            active: root.wide
            delegate: WorkbenchSearchArea {
                parent: wideSearch
                width: wideSearch.width
                height: wideSearch.height
                controller: root.controller
                onDateTapped: root.openDateSheet()
                onAgentTapped: root.openAgentDrawer()
            }
        }
    }

    WorkbenchOutputList {
        id: list
        controller: root.controller
        wide: root.wide
        horizontalPadding: root.horizontalPadding
        onDateTapped: root.openDateSheet()
        onAgentTapped: root.openAgentDrawer()
        objectName: root.wide ? "workbench-desktop-output-list"
                              : "workbench-output-list-" + root.controller.selectedAgentId
        anchors.top: root.wide ? wideSearch.bottom : parent.top
        anchors.bottom: parent.bottom
        x: root.wide ? root.horizontalPadding : 0
        width: root.wide ? root.width - 2 * root.horizontalPadding : root.width
        boundsBehavior: Flickable.DragOverBounds
        spacing: TvrSpacing.x3
        clip: true
        model: root.controller.outputs
        delegate: Item {
            id: row
            required property int index
            required property workbenchOutputCardData card
            width: list.width
            height: cardItem.implicitHeight
            WorkbenchOutputCard {
                id: cardItem
                x: root.wide ? 0 : root.horizontalPadding
                width: parent.width - 2 * x
                height: implicitHeight
                card: row.card
                onOpenRequested: root.controller.openAt(row.index)
                onSelectionToggled: selected => root.controller.toggleSelectionAt(row.index, selected)
                onCommandRequested: action => root.controller.runCommandAt(row.index, action)
            }
        }

    }

    PullToRefresh {
        anchors.fill: list
        flickable: list
        busy: root.controller.busy
        onRefreshRequested: root.controller.refresh()
    }

    WorkbenchConfirmDialog {
        id: confirmDialog
        controller: root.controller
    }
    WorkbenchDateRangeSheet {
        id: dateSheet
        controller: root.controller
    }
    WorkbenchAgentDrawer {
        id: agentDrawer
        controller: root.controller
    }
}
