pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The category tab strip over a swipeable page view with one page per item,
// kept in step with the owner's selection: a tab tap selects and animates the
// pages (the pages passed on the way are not selected), a swipe selects the
// page it lands on, a selection changed from outside jumps the pages. A swipe
// past the first or last page is handed to the owner when it handles it.
Item {
    id: root
    required property var items
    required property var selectedItem
    required property var keyOf
    required property var labelOf
    required property string keyPrefix
    // One page; created with `item` (the page's item), `index` and `isSelected`.
    property Component pageDelegate: null
    property bool handlesBeforeFirstPage: false
    property bool handlesAfterLastPage: false

    signal selected(var item)
    signal beforeFirstPage()
    signal afterLastPage()

    readonly property alias controller: controller
    readonly property alias pageView: pages
    readonly property int count: root.items ? root.items.length : 0
    // The page view's fractional page; NaN before it has a size.
    readonly property real currentPage: pages.width > 0 ? (pages.contentX - pages.originX) / pages.width : NaN
    property int lastReportedPage: -1

    function jumpTo(page) {
        move.stop()
        if (pages.width <= 0)
            return
        root.lastReportedPage = page
        pages.contentX = pages.originX + page * pages.width
    }
    function syncPage() {
        const page = controller.pageToSync()
        if (page >= 0 && Math.round(root.currentPage) !== page)
            root.jumpTo(page)
    }
    function handleTabSelected(item) {
        const index = controller.keys.indexOf(String(root.keyOf(item)))
        if (index < 0)
            return
        root.selected(item)
        const target = controller.tabTapped(index, root.currentPage)
        if (target < 0)
            return
        move.stop()
        move.from = pages.contentX
        move.to = pages.originX + target * pages.width
        move.start()
    }
    function handlePageChanged(page) {
        if (controller.pageChanged(page))
            root.selected(root.items[page])
    }

    FilterCategoryPagerController {
        id: controller
        keys: tabStrip.keys
        selectedKey: tabStrip.selectedKey
        onPageSyncRequested: Qt.callLater(root.syncPage)
    }

    CircularProgress {
        objectName: root.keyPrefix + "-category-pager-loading"
        anchors.centerIn: parent
        visible: root.count === 0
        size: 28
        strokeWidth: 2.5
    }

    FilterCategoryTabs {
        id: tabStrip
        visible: root.count > 0
        width: root.width
        items: root.items
        selectedItem: root.selectedItem
        keyOf: root.keyOf
        labelOf: root.labelOf
        keyPrefix: root.keyPrefix
        onSelected: item => root.handleTabSelected(item)
    }

    PageBoundaryHandoff {
        id: handoff
        visible: root.count > 0
        y: tabStrip.height
        width: root.width
        height: Math.max(0, root.height - tabStrip.height)
        currentPage: root.currentPage
        pageCount: root.count
        threshold: 56
        handlesBeforeFirst: root.handlesBeforeFirstPage
        handlesAfterLast: root.handlesAfterLastPage
        onSnapRequested: page => root.jumpTo(page)
        onBeforeFirstPage: root.beforeFirstPage()
        onAfterLastPage: root.afterLastPage()

        ListView {
            id: pages
            objectName: root.keyPrefix + "-category-pager"
            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            flickDeceleration: 4000
            clip: true
            model: root.items
            // Pages keep their state (a list's position) while the pager lives.
            cacheBuffer: Math.max(0, root.count * Math.max(1, width))
            reuseItems: false

            onContentXChanged: {
                if (width <= 0 || root.count === 0)
                    return
                const page = Math.max(0, Math.min(root.count - 1, Math.round(root.currentPage)))
                if (page !== root.lastReportedPage) {
                    root.lastReportedPage = page
                    root.handlePageChanged(page)
                }
            }
            onWidthChanged: Qt.callLater(root.jumpTo, Math.max(0, controller.selectedIndex))

            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                readonly property string key: String(root.keyOf(slot.modelData))
                objectName: root.keyPrefix + "-category-page-" + slot.key
                width: pages.width
                height: pages.height

                Component.onCompleted: {
                    if (!root.pageDelegate)
                        return
                    root.pageDelegate.createObject(slot, {
                        width: Qt.binding(() => slot.width),
                        height: Qt.binding(() => slot.height),
                        item: slot.modelData,
                        index: slot.index,
                        isSelected: Qt.binding(() => slot.key === controller.selectedKey)
                    })
                }
            }
        }
    }

    NumberAnimation {
        id: move
        target: pages
        property: "contentX"
        duration: 240
        easing.type: Easing.OutCubic
    }

    Component.onCompleted: Qt.callLater(root.jumpTo, Math.max(0, controller.selectedIndex))
}
