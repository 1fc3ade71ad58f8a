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

    function checkScroll() {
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

        header: Item {
            width: list.width
            height: headerColumn.implicitHeight + list.spacing
            Column {
                id: headerColumn
                x: (list.width - width) / 2
                y: 12 * TvrScreenUtil.spacingScale
                width: root.columnWidth
                spacing: 12 * TvrScreenUtil.spacingScale

                PushLogFilters {
                    visible: pageState.pushLogMode
                    width: parent.width
                    controller: pageState
                    onDateFieldTapped: sheet.openRange(pageState.dateStartKey, pageState.dateEndKey)
                }
                FeedCardListState {
                    width: parent.width
                    visible: root.viewModel !== null && root.viewModel.cards.count === 0
                    viewModel: root.viewModel
                    emptyText: pageState.emptyText
                    onRetryRequested: pageState.refresh()
                }
            }
        }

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

        footer: Item {
            width: list.width
            visible: root.viewModel !== null && root.viewModel.cards.count > 0
            height: visible ? footerContent.implicitHeight + 24 * TvrScreenUtil.spacingScale : 0
            Item {
                id: footerContent
                objectName: "feed-card-list-footer"
                anchors.centerIn: parent
                width: 1
                implicitHeight: 20
                CircularProgress {
                    objectName: "feed-card-list-footer-loading"
                    anchors.centerIn: parent
                    visible: root.viewModel !== null && root.viewModel.isLoadingMore
                    size: 18
                    strokeWidth: 1.8
                }
                TvrText {
                    objectName: "feed-card-list-footer-text"
                    anchors.centerIn: parent
                    visible: root.viewModel !== null && !root.viewModel.isLoadingMore
                    text: root.viewModel !== null && root.viewModel.hasMore ? "继续下滑加载" : "已经到底了"
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textTertiary
                }
            }
        }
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
