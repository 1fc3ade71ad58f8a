pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One category's page of the knowledge database: the search row and the
// paged list of the current category (other categories' pages stay empty),
// with pull-to-refresh. The list keeps its own position per category.
Item {
    id: categoryPage
    required property DatabasePageViewModel controller
    readonly property DatabaseViewModel viewModel: categoryPage.controller.viewModel
    // The pager's page arguments: the category's key, the key its list is
    // requested with, its index, whether current.
    property string key
    property string requestKey
    property int index
    property bool isSelected
    property bool active: false
    readonly property real unit: TvrScreenUtil.spacingScale
    // Only the current category's page has content.
    readonly property bool shown: categoryPage.isSelected && categoryPage.active
    // The key the shown list goes by: the current category's carries its chosen child.
    readonly property string listKey: categoryPage.isSelected ? categoryPage.controller.selectedRequestKey
                                                              : categoryPage.requestKey
    objectName: "database-source-viewport-" + categoryPage.listKey
    clip: true

    // Back on this category: its own scroll position again.
    property bool restorePending: false
    onShownChanged: {
        if (shown)
            restorePending = true
        else
            categoryPage.controller.savePosition(categoryPage.listKey, list.contentY - list.originY)
    }

    ListView {
        id: list
        objectName: "database-source-list-" + categoryPage.listKey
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
            categoryPage.controller.handleScroll(categoryPage.listKey, list.contentY - list.originY,
                                    list.contentHeight + list.bottomMargin - list.height)
        }
        onContentYChanged: reportScroll()
        onCountChanged: {
            if (categoryPage.restorePending && count > 0) {
                categoryPage.restorePending = false
                list.contentY = list.originY + categoryPage.controller.positionFor(categoryPage.listKey)
            }
        }

        header: decorations.header
        footer: decorations.footer

        delegate: Item {
            id: row
            required property int index
            required property string sourceId
            required property knowledgeSourceTileData tile
            required property string showTime
            readonly property KnowledgeKeyFlag selection: categoryPage.viewModel.selectionFlagAt(row.index)
            readonly property KnowledgeKeyFlag detailLoading: categoryPage.viewModel.detailLoadingFlagAt(row.index)
            objectName: "database-source-item-" + categoryPage.listKey + "::" + row.sourceId
            width: list.width
            // Every dashboard item takes 424 (s) with its gap.
            height: categoryPage.controller.dashboard ? 424 * categoryPage.unit - list.spacing
                                                      : tileView.implicitHeight

            // One face per row (a 6.4 Loader cannot create components of a bound file: repeaters of at most one).
            Repeater {
                model: categoryPage.controller.dashboard ? 1 : 0
                delegate: SuperChartKnowledgeTile {
                    objectName: "dashboard-" + row.sourceId
                    x: 16 * categoryPage.unit
                    width: row.width - 32 * categoryPage.unit
                    height: row.height
                    tile: row.tile
                    sourceShowTime: row.showTime
                    viewModel: categoryPage.viewModel
                    selectable: true
                    selectionFlag: row.selection
                    listView: list
                    onSelectionChanged: value => categoryPage.controller.changeSelectionAt(row.index, value)
                }
            }
            Column {
                id: tileView
                x: 16 * categoryPage.unit
                width: row.width - 32 * categoryPage.unit
                Repeater {
                    model: categoryPage.controller.dashboard ? 0 : 1
                    delegate: KnowledgeSourceTile {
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
        }
    }
    DatabaseSourceListDecorations {
        id: decorations
        controller: categoryPage.controller
        view: list
    }

    PullToRefresh {
        anchors.fill: list
        visible: categoryPage.shown
        flickable: list
        busy: categoryPage.viewModel !== null && categoryPage.viewModel.loadingSources
        onRefreshRequested: categoryPage.viewModel.requestRefresh()
    }
}
