import QtQuick
import TvrTerminal

// The list's header and footer are not bound components: a 6.4 ListView
// cannot create bound header and footer components. They reach the page by id.
// qmllint disable unqualified

// One category's page of the knowledge database: the search row and the
// paged list of the current category (other categories' pages stay empty),
// with pull-to-refresh. The list keeps its own position per category.
Item {
    id: categoryPage
    required property DatabasePageViewModel controller
    readonly property DatabaseViewModel viewModel: categoryPage.controller.viewModel
    // The pager's page arguments: the category's key, its index, whether current.
    property string key
    property int index
    property bool isSelected
    property bool active: false
    readonly property real unit: TvrScreenUtil.spacingScale
    // Only the current category's page has content.
    readonly property bool shown: categoryPage.isSelected && categoryPage.active
    // A page of a category that just went keeps its key until the pager drops it.
    readonly property string requestKey: categoryPage.isSelected ? categoryPage.controller.selectedRequestKey
                                         : categoryPage.index < categoryPage.controller.categoryRequestKeys.length
                                           ? categoryPage.controller.categoryRequestKeys[categoryPage.index] : categoryPage.key
    objectName: "database-source-viewport-" + categoryPage.requestKey
    clip: true

    // Back on this category: its own scroll position again.
    property bool restorePending: false
    onShownChanged: {
        if (shown)
            restorePending = true
        else
            categoryPage.controller.savePosition(categoryPage.requestKey, list.contentY - list.originY)
    }

    ListView {
        id: list
        objectName: "database-source-list-" + categoryPage.requestKey
        anchors.fill: parent
        visible: categoryPage.shown
        boundsBehavior: Flickable.DragOverBounds
        model: categoryPage.shown && categoryPage.controller.listState === DatabasePageViewModel.List
               ? categoryPage.viewModel.sources : null
        spacing: 12 * categoryPage.unit
        topMargin: 0
        bottomMargin: (categoryPage.controller.dashboard ? 2 : 14) * categoryPage.unit
        // Charts are expensive to lay out: keep some beyond the viewport.
        cacheBuffer: categoryPage.controller.dashboard ? 320 : 0
        reuseItems: !categoryPage.controller.dashboard

        function reportScroll() {
            if (!categoryPage.shown)
                return
            categoryPage.controller.handleScroll(categoryPage.requestKey, list.contentY - list.originY,
                                    list.contentHeight + list.bottomMargin - list.height)
        }
        onContentYChanged: reportScroll()
        onCountChanged: {
            if (categoryPage.restorePending && count > 0) {
                categoryPage.restorePending = false
                list.contentY = list.originY + categoryPage.controller.positionFor(categoryPage.requestKey)
            }
        }

        header: Item {
            width: list.width
            height: 40 + 30 * categoryPage.unit
            DatabaseSearchRow {
                x: 16 * categoryPage.unit
                y: 12 * categoryPage.unit
                width: parent.width - 32 * categoryPage.unit
                controller: categoryPage.controller
            }
        }

        delegate: Item {
            id: row
            required property int index
            required property string sourceId
            required property knowledgeSourceTileData tile
            required property string showTime
            readonly property KnowledgeKeyFlag selection: categoryPage.viewModel.selectionFlagAt(row.index)
            readonly property KnowledgeKeyFlag detailLoading: categoryPage.viewModel.detailLoadingFlagAt(row.index)
            objectName: "database-source-item-" + categoryPage.requestKey + "::" + row.sourceId
            width: list.width
            // Every dashboard item takes 424 (s) with its gap.
            height: categoryPage.controller.dashboard ? 424 * categoryPage.unit - list.spacing
                                                      : tileView.implicitHeight

            Loader {
                active: categoryPage.controller.dashboard
                x: 16 * categoryPage.unit
                width: row.width - 32 * categoryPage.unit
                height: row.height
                sourceComponent: SuperChartKnowledgeTile {
                    objectName: "dashboard-" + row.sourceId
                    tile: row.tile
                    sourceShowTime: row.showTime
                    viewModel: categoryPage.viewModel
                    selectable: true
                    selectionFlag: row.selection
                    listView: list
                    onSelectionChanged: value => categoryPage.controller.changeSelectionAt(row.index, value)
                }
            }
            Loader {
                id: tileView
                active: !categoryPage.controller.dashboard
                x: 16 * categoryPage.unit
                width: row.width - 32 * categoryPage.unit
                sourceComponent: KnowledgeSourceTile {
                    width: tileView.width
                    tile: row.tile
                    selected: row.selection ? row.selection.value : false
                    isHdy: categoryPage.controller.hdy
                    detailLoading: row.detailLoading ? row.detailLoading.value : false
                    onTapped: categoryPage.controller.openDetailAt(row.index)
                    onSelectionChanged: value => categoryPage.controller.changeSelectionAt(row.index, value)
                    onReplySuggestionRequested: categoryPage.controller.openReplySuggestionAt(row.index)
                }
            }
        }

        footer: Item {
            width: list.width
            height: categoryPage.controller.listState === DatabasePageViewModel.List
                    ? (categoryPage.controller.footerText.length > 0 ? footerRow.implicitHeight + 16 * categoryPage.unit : 0)
                    : Math.max(160, list.height - 40 - 18 * categoryPage.unit)

            DatabaseListStateView {
                anchors.fill: parent
                visible: categoryPage.controller.listState !== DatabasePageViewModel.List
                listState: categoryPage.controller.listState
                emptyText: categoryPage.controller.emptyText
                errorText: categoryPage.viewModel ? categoryPage.viewModel.errorMessage : ""
                onRetryRequested: categoryPage.viewModel.requestRefresh()
            }
            Row {
                id: footerRow
                objectName: "database-source-footer"
                anchors.centerIn: parent
                visible: categoryPage.controller.listState === DatabasePageViewModel.List
                         && categoryPage.controller.footerText.length > 0
                spacing: 8 * categoryPage.unit
                CircularProgress {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: categoryPage.viewModel !== null && categoryPage.viewModel.loadingMore
                    size: 16
                    strokeWidth: 2
                }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: categoryPage.controller.footerText
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                }
            }
        }
    }

    PullToRefresh {
        anchors.fill: list
        visible: categoryPage.shown
        flickable: list
        busy: categoryPage.viewModel !== null && categoryPage.viewModel.loadingSources
        onRefreshRequested: categoryPage.viewModel.requestRefresh()
    }
}
