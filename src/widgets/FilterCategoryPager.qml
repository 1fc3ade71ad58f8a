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
    // The categories in order, each with its stable key, its label and its request key.
    required property FilterCategoryListModel model
    // "" while none is selected.
    required property string selectedKey
    required property string keyPrefix
    // One page; created with `key` (the page's key), `requestKey` (the key its
    // content is requested with), `index` and `isSelected`.
    property Component pageDelegate: null
    property bool handlesBeforeFirstPage: false
    property bool handlesAfterLastPage: false
    // How long a tab tap takes to bring its page in.
    property int moveDuration: 240

    signal selected(string key)
    signal beforeFirstPage()
    signal afterLastPage()

    readonly property alias controller: controller
    readonly property alias pageView: pages
    readonly property int count: root.model ? root.model.count : 0
    // The page view's fractional page; NaN before it has a size.
    readonly property real currentPage: pages.width > 0 ? pages.contentX / pages.width : NaN
    property int lastReportedPage: -1

    function jumpTo(page) {
        move.stop()
        if (pages.width <= 0)
            return
        root.lastReportedPage = page
        pages.contentX = page * pages.width
    }
    // The selected page, unless a tab animation is on its way.
    function placeAtSelection() {
        if (!move.running)
            root.jumpTo(Math.max(0, controller.selectedIndex))
    }
    function syncPage() {
        const page = controller.pageToSync()
        if (page >= 0 && Math.round(root.currentPage) !== page)
            root.jumpTo(page)
    }
    function handleTabSelected(key: string) {
        const index = root.model.indexOf(key)
        if (index < 0)
            return
        root.selected(key)
        const target = controller.tabTapped(index, root.currentPage)
        if (target < 0)
            return
        move.stop()
        move.from = pages.contentX
        move.to = target * pages.width
        move.start()
    }
    function handlePageChanged(page) {
        if (controller.pageChanged(page))
            root.selected(root.model.keyAt(page))
    }

    FilterCategoryPagerController {
        id: controller
        model: root.model
        selectedKey: root.selectedKey
        onPageSyncRequested: syncLater.restart()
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
        model: root.model
        selectedKey: root.selectedKey
        keyPrefix: root.keyPrefix
        onSelected: key => root.handleTabSelected(key)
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

        // The handoff watches its children's events only: the swipe lives on this child.
        Item {
            anchors.fill: parent

            // The pages side by side; moved by the drag below and by animations only,
            // so no built-in snapping fights the tab animations.
            Flickable {
                id: pages
                objectName: root.keyPrefix + "-category-pager"
                anchors.fill: parent
                interactive: false
                clip: true
                contentWidth: Math.max(1, root.count) * width
                contentHeight: height

                onContentXChanged: {
                    if (width <= 0 || root.count === 0)
                        return
                    // From contentX itself: currentPage's binding may not have followed yet.
                    const page = Math.max(0, Math.min(root.count - 1, Math.round(contentX / width)))
                    if (page !== root.lastReportedPage) {
                        root.lastReportedPage = page
                        root.handlePageChanged(page)
                    }
                }
                onWidthChanged: placeLater.restart()

                Repeater {
                    model: root.model
                    // Every page is built once and kept, so a list keeps its position.
                    delegate: Item {
                        id: slot
                        required property string key
                        required property string requestKey
                        required property int index
                        objectName: root.keyPrefix + "-category-page-" + slot.key
                        x: slot.index * pages.width
                        width: pages.width
                        height: pages.height
                        visible: Math.abs(slot.index - root.currentPage) < 1

                        Component.onCompleted: {
                            if (!root.pageDelegate)
                                return
                            root.pageDelegate.createObject(slot, {
                                width: Qt.binding(() => slot.width),
                                height: Qt.binding(() => slot.height),
                                key: slot.key,
                                requestKey: Qt.binding(() => slot.requestKey),
                                index: slot.index,
                                isSelected: Qt.binding(() => slot.key === controller.selectedKey)
                            })
                        }
                    }
                }
            }

            // A swipe settles on the neighbouring page once it travelled a fifth of
            // the width or was fast, else it returns.
            DragHandler {
                id: swipe
                target: null
                enabled: root.count > 1
                xAxis.enabled: true
                yAxis.enabled: false
                property real startX: 0
                property real velocityX: 0
                onActiveChanged: {
                    if (active) {
                        move.stop()
                        startX = pages.contentX
                        velocityX = 0
                        return
                    }
                    const travelled = pages.contentX - startX
                    const startPage = Math.round(startX / Math.max(1, pages.width))
                    let page = startPage
                    if (travelled > pages.width * 0.2 || velocityX < -400)
                        page = startPage + 1
                    else if (travelled < -pages.width * 0.2 || velocityX > 400)
                        page = startPage - 1
                    page = Math.max(0, Math.min(root.count - 1, page))
                    move.stop()
                    move.from = pages.contentX
                    move.to = page * pages.width
                    move.start()
                }
                onTranslationChanged: {
                    if (active)
                        pages.contentX = Math.max(0, Math.min(pages.contentWidth - pages.width, startX - translation.x))
                }
                onCentroidChanged: if (active) velocityX = centroid.velocity.x
            }
        }
    }

    NumberAnimation {
        id: move
        target: pages
        property: "contentX"
        duration: root.moveDuration
        easing.type: Easing.OutCubic
    }

    // Deferred to the next turn of the event loop, several requests in one turn run once.
    Timer {
        id: syncLater
        interval: 0
        onTriggered: root.syncPage()
    }
    Timer {
        id: placeLater
        interval: 0
        onTriggered: root.placeAtSelection()
    }

    Component.onCompleted: placeLater.restart()
}
