pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// The one pager of the home tabs. It builds a tab's page only when the tab was
// visited or is next to the current one and keeps it alive afterwards; the
// home page moves this item between the mobile and the desktop shell, so a
// layout switch never recreates the pages. Swipeable only in the mobile layout.
Item {
    id: root
    objectName: "home-nav-pager"
    required property HomeTabNavigator navigator
    // The screen's state, for the tabs that are built.
    property HomeViewModel home: null
    // Mobile: the user may swipe and the view model animates through the pager.
    property bool interactive: true

    readonly property real position: width > 0 ? flick.contentX / width : 0
    readonly property bool moving: drag.active || settle.running || programmatic.running
    property int lastReportedPage: -1
    property int pendingJump: -1

    clip: true

    function maxContentX() { return Math.max(0, (root.navigator.pageCount - 1) * width) }
    function placeAt(page) {
        programmatic.stop()
        settle.stop()
        flick.contentX = Math.max(0, Math.min(maxContentX(), page * width))
        lastReportedPage = page
    }
    function syncToCurrent() {
        if (!drag.active && !settle.running && !programmatic.running)
            placeAt(root.navigator.currentPageIndex)
    }

    onPositionChanged: {
        root.navigator.pagerPosition = position
        if (!moving || !root.interactive)
            return
        const page = Math.round(position)
        if (page !== lastReportedPage) {
            lastReportedPage = page
            root.navigator.handleNavPageChanged(page)
        }
    }
    onWidthChanged: placeAt(root.navigator.currentPageIndex)
    onInteractiveChanged: {
        root.navigator.pagerAttached = interactive
        placeAt(root.navigator.currentPageIndex)
    }
    Component.onCompleted: {
        root.navigator.pagerAttached = interactive
        placeAt(root.navigator.currentPageIndex)
    }

    Connections {
        target: root.navigator
        function onPagerAnimateRequested(page: int, serial: int, durationMs: int) {
            programmatic.stop()
            settle.stop()
            programmatic.serial = serial
            programmatic.from = flick.contentX
            programmatic.to = page * root.width
            programmatic.duration = durationMs
            programmatic.start()
        }
        function onPagerJumpRequested(page: int) {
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
                root.placeAt(root.navigator.currentPageIndex)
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
        root.navigator.completeNavigationJump(page)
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
                root.navigator.completeNavigationAnimation(done)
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
        contentWidth: Math.max(1, root.navigator.pageCount) * width
        contentHeight: height

        Repeater {
            model: root.navigator.tabs
            delegate: Item {
                id: slot
                required property int index
                required property int tabIndex
                required property string title
                required property string key
                // The navigator lets this tab's page exist (visited or next to the current tab).
                required property bool built
                readonly property bool current: tabIndex === root.navigator.currentTabIndex
                // Desktop builds only the current tab; mobile also the visited and neighbouring ones.
                readonly property bool wanted: root.interactive ? built : current
                // Once built, a page lives as long as the pager.
                property bool pageBuilt: false
                onWantedChanged: if (wanted) pageBuilt = true
                Component.onCompleted: if (wanted) pageBuilt = true

                objectName: "home-nav-page-" + tabIndex
                x: index * flick.width
                width: flick.width
                height: flick.height
                visible: Math.abs(index - root.position) < 1

                // The page of the tab's section, built on first need; a tab
                // the screen has no page for shows its title.
                required property int section
                Repeater {
                    id: pageRepeater
                    readonly property int page: !slot.pageBuilt ? -1
                        : root.home ? slot.section : HomeTabSection.Other
                    model: pageRepeater.page < 0 ? [] : [pageRepeater.page]
                    delegate: DelegateChooser {
                        role: "modelData"
                        DelegateChoice {
                            roleValue: HomeTabSection.Feed
                            HomeFeedContent {
                                width: slot.width
                                height: slot.height
                                home: root.home
                                active: slot.current
                            }
                        }
                        DelegateChoice {
                            roleValue: HomeTabSection.Strategy
                            ResearchFeedPage {
                                width: slot.width
                                height: slot.height
                                section: slot.section
                                feedActions: root.home.feedActions
                            }
                        }
                        DelegateChoice {
                            roleValue: HomeTabSection.FactorDashboard
                            ResearchFeedPage {
                                width: slot.width
                                height: slot.height
                                section: slot.section
                                feedActions: root.home.feedActions
                            }
                        }
                        DelegateChoice {
                            roleValue: HomeTabSection.Ai
                            AiConversationView {
                                objectName: "ai-tab-conversation-view"
                                width: slot.width
                                height: slot.height
                                viewModel: ChatViewModel { services: AppServices }
                                stockCode: AppServices.stockContext.stockCode
                                onWorkbenchRecommended: root.home.ai.markWorkbenchRecommendation()
                                // The home screen's staged chips and their removal.
                                homeCitationItems: root.home.ai.pendingCitationItems
                                onPendingCitationRemoved: (chipId, sourceKind) => root.home.ai.removeReferenceChip(chipId, sourceKind)
                                onPendingReferencesCleared: root.home.ai.clearPendingAiReferences()
                            }
                        }
                        DelegateChoice {
                            roleValue: HomeTabSection.Database
                            DatabasePage {
                                width: slot.width
                                height: slot.height
                                home: root.home
                                active: slot.current
                                // The neighbouring home tabs only where the tabs swipe.
                                handsOffTabs: root.interactive
                                onBeforeFirstPage: root.navigator.selectAdjacentTab(slot.tabIndex, -1)
                                onAfterLastPage: root.navigator.selectAdjacentTab(slot.tabIndex, 1)
                            }
                        }
                        DelegateChoice {
                            roleValue: HomeTabSection.Workbench
                            WorkbenchPage {
                                objectName: "home-tab-page-" + slot.key
                                width: slot.width
                                height: slot.height
                                controller: root.home.ensureWorkbenchPage()
                            }
                        }
                        DelegateChoice {
                            roleValue: HomeTabSection.Other
                            HomeTabPlaceholder {
                                width: slot.width
                                height: slot.height
                                tabIndex: slot.tabIndex
                                title: slot.title
                                key: slot.key
                                active: slot.current
                            }
                        }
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
        enabled: root.interactive && root.navigator.pageCount > 1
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
            const target = root.navigator.settlePage(root.position, -travelled, velocityX)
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
