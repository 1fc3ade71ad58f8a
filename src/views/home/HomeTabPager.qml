import QtQuick
import TvrTerminal

// The one pager of the home tabs. It builds a tab's page only when the tab was
// visited or is next to the current one and keeps it alive afterwards; the
// home page moves this item between the mobile and the desktop shell, so a
// layout switch never recreates the pages. Swipeable only in the mobile layout.
Item {
    id: root
    objectName: "home-nav-pager"
    required property HomeViewModel home
    // Mobile: the user may swipe and the view model animates through the pager.
    property bool interactive: true
    // Builds the page of a tab: a component with the properties tabIndex, title, key and active.
    property Component pageDelegate

    readonly property real position: width > 0 ? flick.contentX / width : 0
    readonly property bool moving: drag.active || settle.running || programmatic.running
    property int lastReportedPage: -1
    property int pendingJump: -1

    clip: true

    function maxContentX() { return Math.max(0, (root.home.pageCount - 1) * width) }
    function placeAt(page) {
        programmatic.stop()
        settle.stop()
        flick.contentX = Math.max(0, Math.min(maxContentX(), page * width))
        lastReportedPage = page
    }
    function syncToCurrent() {
        if (!drag.active && !settle.running && !programmatic.running)
            placeAt(root.home.currentPageIndex)
    }

    onPositionChanged: {
        root.home.pagerPosition = position
        if (!moving || !root.interactive)
            return
        const page = Math.round(position)
        if (page !== lastReportedPage) {
            lastReportedPage = page
            root.home.handleNavPageChanged(page)
        }
    }
    onWidthChanged: placeAt(root.home.currentPageIndex)
    onInteractiveChanged: {
        root.home.pagerAttached = interactive
        placeAt(root.home.currentPageIndex)
    }
    Component.onCompleted: {
        root.home.pagerAttached = interactive
        placeAt(root.home.currentPageIndex)
    }

    Connections {
        target: root.home
        function onPagerAnimateRequested(page, serial, durationMs) {
            programmatic.stop()
            settle.stop()
            programmatic.serial = serial
            programmatic.from = flick.contentX
            programmatic.to = page * root.width
            programmatic.duration = durationMs
            programmatic.start()
        }
        function onPagerJumpRequested(page) {
            root.placeAt(page)
            root.pendingJump = page
            if (root.Window.window)
                root.Window.window.update()
            else
                root.finishJump()
        }
        // Outside the mobile layout the pager simply shows the current tab.
        function onCurrentPageIndexChanged() {
            if (!root.interactive)
                root.placeAt(root.home.currentPageIndex)
        }
        function onTabsChanged() { root.syncToCurrent() }
    }

    function finishJump() {
        const page = pendingJump
        pendingJump = -1
        if (page < 0)
            return
        if (Math.round(position) !== page)
            placeAt(page)
        root.home.completeNavigationJump(page)
    }
    Connections {
        target: root.Window.window
        enabled: root.pendingJump >= 0
        function onFrameSwapped() { root.finishJump() }
    }

    NumberAnimation {
        id: programmatic
        property int serial: 0
        target: flick
        property: "contentX"
        easing.type: Easing.OutCubic
        onRunningChanged: {
            if (!running && serial > 0) {
                const done = serial
                serial = 0
                root.home.completeNavigationAnimation(done)
            }
        }
    }
    NumberAnimation {
        id: settle
        target: flick
        property: "contentX"
        duration: 260
        easing.type: Easing.OutCubic
    }

    Flickable {
        id: flick
        anchors.fill: parent
        interactive: false
        contentWidth: Math.max(1, root.home.pageCount) * width
        contentHeight: height

        Repeater {
            model: root.home.tabs
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                readonly property int tabIndex: modelData.tabIndex
                readonly property bool current: tabIndex === root.home.currentTabIndex
                // Desktop builds only the current tab; mobile also the visited and neighbouring ones.
                readonly property bool wanted: root.interactive ? root.home.builtTabs.indexOf(tabIndex) >= 0 : current
                property bool built: false
                onWantedChanged: if (wanted) built = true
                Component.onCompleted: if (wanted) built = true

                objectName: "home-nav-page-" + tabIndex
                x: index * flick.width
                width: flick.width
                height: flick.height
                visible: Math.abs(index - root.position) < 1

                Loader {
                    anchors.fill: parent
                    active: slot.built && root.pageDelegate !== null
                    sourceComponent: root.pageDelegate
                    onLoaded: {
                        item.tabIndex = Qt.binding(() => slot.tabIndex)
                        item.title = Qt.binding(() => slot.modelData.title)
                        item.key = Qt.binding(() => slot.modelData.key)
                        item.active = Qt.binding(() => slot.current)
                    }
                }
            }
        }
    }

    // Swipes between tabs: a drag starts after 28 px; a release settles on the
    // page the swipe physics chooses.
    DragHandler {
        id: drag
        target: null
        enabled: root.interactive && root.home.pageCount > 1
        xAxis.enabled: true
        yAxis.enabled: false
        dragThreshold: 28
        property real startContentX: 0
        property real velocityX: 0
        onActiveChanged: {
            if (active) {
                programmatic.stop()
                settle.stop()
                startContentX = flick.contentX
                velocityX = 0
                return
            }
            const travelled = flick.contentX - startContentX
            const target = root.home.settlePage(root.position, -travelled, velocityX)
            settle.from = flick.contentX
            settle.to = target * root.width
            settle.start()
        }
        onTranslationChanged: {
            if (active)
                flick.contentX = Math.max(0, Math.min(root.maxContentX(), startContentX - translation.x))
        }
        onCentroidChanged: {
            if (active)
                velocityX = centroid.velocity.x
        }
    }
}
