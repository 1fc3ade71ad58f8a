pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// One list of ordinary feed cards for the bound company (the push log, the
// strategy list or the factor dashboard), page by page; the push log adds a
// date and a keyword filter. Taps go to the home screen's dispatcher.
Rectangle {
    id: root

    // "pushLogs", "strategy" or "factorDashboard".
    required property string source
    required property HomeFeedActionDispatcher feedActions
    // The bound company; the list follows it.
    property string boundStockCode: AppServices.stockContext ? AppServices.stockContext.stockCode : ""

    readonly property FeedCardListController controller: pageState
    readonly property PushLogViewModel viewModel: pageState.viewModel
    readonly property DateRangeSheet dateSheet: sheet
    readonly property real sideInset: 16 * TvrScreenUtil.spacingScale
    readonly property real columnWidth: Math.min(list.width - 2 * root.sideInset, 880)

    objectName: pageState.pageKey
    color: TvrPalette.surfaceMuted

    FeedCardListController {
        id: pageState
        source: root.source
        services: AppServices
        feedActions: root.feedActions
        boundStockCode: root.boundStockCode
    }

    // Near the end of the cards loads the next page; a list that does not
    // fill the view counts as at its end. Without cards there is nothing to
    // extend (a failed first page waits for "重新加载" or a pull).
    function checkScroll() {
        if (list.count > 0)
            pageState.handleScroll(list.contentHeight, list.height, list.contentY - list.originY)
    }

    ListView {
        id: list
        objectName: pageState.scrollKey
        anchors.fill: parent
        clip: true
        // Short lists still scroll, so pulling always refreshes.
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
        model: root.viewModel ? root.viewModel.cards : null
        spacing: 12 * TvrScreenUtil.spacingScale
        cacheBuffer: 800
        onContentYChanged: root.checkScroll()
        onContentHeightChanged: root.checkScroll()
        onHeightChanged: root.checkScroll()

        header: decorations.header
        footer: decorations.footer

        delegate: Item {
            id: cardSlot
            required property int index
            required property feedItemCardData card
            width: list.width
            height: cardView.implicitHeight
            FeedItemCard {
                id: cardView
                x: (list.width - width) / 2
                width: root.columnWidth
                card: cardSlot.card
                onTapped: pageState.openCardAt(cardSlot.index)
                onActionTriggered: actionIndex => pageState.triggerActionAt(cardSlot.index, actionIndex)
            }
        }
    }

    FeedCardListDecorations {
        id: decorations
        controller: pageState
        view: list
        columnWidth: root.columnWidth
        onDateFieldTapped: sheet.openRange(pageState.dateStartKey, pageState.dateEndKey)
    }

    PullToRefresh {
        anchors.fill: list
        flickable: list
        busy: root.viewModel !== null && root.viewModel.isLoading
        onRefreshRequested: pageState.refresh()
    }

    DateRangeSheet {
        id: sheet
        keyPrefix: "push-log"
        onRangeAccepted: (startKey, endKey) => pageState.applyDateRange(startKey, endKey)
    }
}
