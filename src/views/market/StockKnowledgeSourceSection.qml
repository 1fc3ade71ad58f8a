pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The knowledge sources of the shown company, below its quote and chart: the
// category strip, a search field and paged tiles with a load-more footer. It
// scrolls with the page and selects nothing; the user's own sources are
// hidden. The field's text is the user's: only a reset query empties it.
Item {
    id: root
    objectName: "stock-detail-database-section"
    property string stockCode
    // A reply suggestion (HdyReplySuggestion) for the page's host.
    signal replySuggestionRequested(var suggestion)

    readonly property StockKnowledgeSectionController controller: StockKnowledgeSectionController {
        services: AppServices
        stockCode: root.stockCode
        onFieldClearRequested: searchField.clear()
        onReplySuggestionRequested: suggestion => root.replySuggestionRequested(suggestion)
    }
    readonly property DatabaseViewModel vm: controller.viewModel
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property bool hasVm: root.vm !== null
    readonly property int sourceCount: root.controller.sourceCount
    readonly property bool hdy: root.controller.tileKind === StockKnowledgeSectionController.QuestionAnswer
    readonly property bool dashboard: root.controller.tileKind === StockKnowledgeSectionController.Dashboard

    // What shows in place of the tiles, if anything.
    enum ListFace { Tiles, Loading, Error, Empty }
    // One face for every tile of the chosen category.
    enum TileFace { Card, QuestionAnswer, Dashboard }

    readonly property int listFace: !root.hasVm ? StockKnowledgeSourceSection.Loading
        : root.vm.loadingSources && root.sourceCount === 0 ? StockKnowledgeSourceSection.Loading
        : root.vm.errorMessage.length > 0 && root.sourceCount === 0 ? StockKnowledgeSourceSection.Error
        : root.sourceCount === 0 ? StockKnowledgeSourceSection.Empty : StockKnowledgeSourceSection.Tiles
    readonly property int tileFace: root.hdy ? StockKnowledgeSourceSection.QuestionAnswer
        : root.dashboard ? StockKnowledgeSourceSection.Dashboard : StockKnowledgeSourceSection.Card

    implicitHeight: column.implicitHeight

    // The first load after the section's first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: root.controller.loadIfNeeded()
    }

    Column {
        id: column
        width: root.width
        spacing: 12 * root.unit

        Item {
            width: parent.width
            height: 42
            visible: root.hasVm && root.vm.loadingSourceTypes && root.controller.categories.count === 0
            Row {
                anchors.centerIn: parent
                spacing: 8
                CircularProgress { size: 16; strokeWidth: 2; anchors.verticalCenter: parent.verticalCenter }
                TvrText { text: "正在同步来源类型"; textStyle: TvrTypography.caption; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        FilterCategoryTabs {
            width: parent.width
            visible: root.hasVm && root.controller.categories.count > 0
            model: root.controller.categories
            selectedKey: root.controller.selectedCategoryKey
            keyPrefix: "stock-detail-database"
            onSelected: key => root.controller.selectTypeAt(root.controller.categories.indexOf(key))
        }
        KnowledgeSourceTypesError {
            x: 16 * root.unit
            width: parent.width - 32 * root.unit
            height: implicitHeight
            visible: root.hasVm && root.vm.sourceTypesError.length > 0
            message: root.hasVm ? root.vm.sourceTypesError : ""
            keyPrefix: "stock-detail-database"
            onRetryRequested: root.vm.requestRetrySourceTypes()
        }
        TvrText {
            x: 16 * root.unit
            visible: root.hasVm && !root.vm.loadingSourceTypes && root.controller.categories.count === 0
            text: "暂无来源分类"
            textStyle: TvrTypography.body
            color: TvrPalette.textTertiary
        }

        TextField {
            id: searchField
            objectName: "stock-detail-database-search"
            x: 16 * root.unit
            width: parent.width - 32 * root.unit
            height: 40
            leftPadding: 34
            rightPadding: 36
            placeholderText: root.controller.searchHint
            placeholderTextColor: TvrPalette.textSecondary
            color: TvrPalette.textBody
            font: TvrTypography.font(13 * TvrScreenUtil.fontScale * TvrTypography.textScale, 400)
            inputMethodHints: Qt.ImhNoPredictiveText
            background: Rectangle {
                radius: 10
                color: TvrPalette.surface
                border.color: TvrPalette.border
            }
            onTextEdited: root.controller.searchTextEdited(searchField.text, searchField.preeditText.length > 0)
            onAccepted: root.controller.searchSubmitted(searchField.text, searchField.preeditText.length > 0)

            TvrIcon {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue8b6" // search
                size: 18
                color: TvrPalette.textSecondary
            }
            CircularProgress {
                objectName: "stock-detail-database-searching"
                anchors.right: parent.right
                anchors.rightMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                size: 16
                strokeWidth: 2
                visible: root.hasVm && root.vm.loadingSources && root.vm.hasActiveSearch
            }
            ToolButton {
                objectName: "stock-detail-database-search-clear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                visible: !(root.hasVm && root.vm.loadingSources && root.vm.hasActiveSearch) && searchField.text.length > 0
                ToolTip.text: "清空搜索"
                ToolTip.visible: hovered
                contentItem: TvrIcon { glyph: "\ue5cd"; size: 16; color: TvrPalette.textSecondary } // close
                onClicked: {
                    if (root.controller.clearSearch(searchField.text))
                        searchField.clear()
                }
            }
        }

        // A state in place of the list.
        Item {
            objectName: "stock-detail-database-state"
            x: 16 * root.unit
            width: parent.width - 32 * root.unit
            height: root.listFace === StockKnowledgeSourceSection.Error ? errorState.implicitHeight + 40 : 180
            visible: root.listFace !== StockKnowledgeSourceSection.Tiles
            Row {
                anchors.centerIn: parent
                visible: root.listFace === StockKnowledgeSourceSection.Loading
                spacing: 8
                CircularProgress { size: 16; strokeWidth: 2; anchors.verticalCenter: parent.verticalCenter }
                TvrText { text: "正在加载来源..."; textStyle: TvrTypography.caption; anchors.verticalCenter: parent.verticalCenter }
            }
            Column {
                id: errorState
                objectName: "stock-detail-database-error"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: root.listFace === StockKnowledgeSourceSection.Error
                spacing: 8
                TvrIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ue000"; size: 28; color: TvrPalette.textTertiary }
                TvrText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.hasVm ? root.vm.errorMessage : ""
                    textStyle: TvrTypography.body
                    color: TvrPalette.textSecondary
                }
                Button {
                    objectName: "stock-detail-database-retry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "重试"
                    onClicked: root.controller.refresh()
                }
            }
            TvrText {
                objectName: "stock-detail-database-empty"
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: root.listFace === StockKnowledgeSourceSection.Empty
                text: root.controller.emptyText
                textStyle: TvrTypography.body
                color: TvrPalette.textTertiary
            }
        }

        Column {
            x: 16 * root.unit
            width: parent.width - 32 * root.unit
            visible: root.listFace === StockKnowledgeSourceSection.Tiles
            spacing: 8

            Repeater {
                model: root.hasVm ? root.vm.sources : null
                delegate: Column {
                    id: item
                    required property int index
                    required property string sourceId
                    required property string title
                    required property string description
                    required property string showTime
                    required property bool hasChart
                    required property knowledgeSourceTileData tile
                    width: parent ? parent.width : 0

                    // One face at a time: the question-and-answer tile, the
                    // dashboard's chart tile or the card. Instantiators, not
                    // Loaders: a 6.4 Loader cannot create bound components.
                    Instantiator {
                        active: root.tileFace === StockKnowledgeSourceSection.QuestionAnswer
                        delegate: HdyQuestionAnswerTile {
                            parent: item
                            width: item.width
                            tile: root.controller.tileAt(item.index)
                            selected: false
                            selectable: false
                            keyPrefix: "stock-hdy"
                            surfaceKeyPrefix: "stock-hdy-tile"
                            compact: true
                            onTapped: root.controller.openDetailAt(item.index)
                            onReplySuggestionRequested: root.controller.openReplySuggestionAt(item.index)
                        }
                    }
                    // The dashboard's chart tiles: nothing to select, no detail page.
                    Instantiator {
                        active: root.tileFace === StockKnowledgeSourceSection.Dashboard
                        delegate: SuperChartKnowledgeTile {
                            parent: item
                            objectName: "stock-dashboard-" + item.sourceId
                            width: item.width
                            tile: item.tile
                            sourceShowTime: item.showTime
                            viewModel: root.vm
                            selectable: false
                        }
                    }
                    Instantiator {
                        active: root.tileFace === StockKnowledgeSourceSection.Card
                        delegate: Rectangle {
                            id: card
                            parent: item
                            width: item.width
                            objectName: "stock-detail-source-" + item.sourceId
                            implicitHeight: Math.max(content.implicitHeight, 34) + 24
                            radius: 14
                            color: TvrPalette.surface
                            border.color: TvrPalette.borderSubtle
                            TapHandler { onTapped: root.controller.openDetailAt(item.index) }
                            Rectangle {
                                id: iconBox
                                x: 12
                                y: 12
                                width: 34
                                height: 34
                                radius: 10
                                color: item.hasChart ? TvrPalette.highlightSoft : TvrPalette.accentSoft
                                TvrIcon {
                                    anchors.centerIn: parent
                                    glyph: item.hasChart ? "\ue6e1" : "\ue873" // query_stats, description
                                    size: 18
                                    color: item.hasChart ? TvrPalette.warningText : TvrPalette.accentText
                                }
                            }
                            Column {
                                id: content
                                x: iconBox.x + iconBox.width + 8
                                y: 12
                                width: card.width - x - 12
                                spacing: 4
                                TvrText {
                                    width: parent.width
                                    text: item.title
                                    textStyle: TvrTypography.bodyStrong
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                }
                                TvrText {
                                    width: parent.width
                                    visible: item.description.length > 0
                                    text: item.description
                                    textStyle: TvrTypography.body
                                    color: TvrPalette.textSecondary
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                }
                                TvrText {
                                    objectName: "stock-detail-source-time-" + item.sourceId
                                    width: parent.width
                                    visible: item.showTime.length > 0
                                    text: item.showTime
                                    textStyle: TvrTypography.caption
                                    color: TvrPalette.textSecondary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }
            }

            // Footer: loading more, "重试加载" after a failed page, "加载更多", or the end.
            Item {
                objectName: "stock-detail-database-footer"
                width: parent.width
                height: 48
                Row {
                    anchors.centerIn: parent
                    visible: root.hasVm && root.vm.loadingMore
                    spacing: 8
                    CircularProgress { size: 16; strokeWidth: 2; anchors.verticalCenter: parent.verticalCenter }
                    TvrText { text: "加载更多来源..."; textStyle: TvrTypography.caption; anchors.verticalCenter: parent.verticalCenter }
                }
                Button {
                    objectName: "stock-detail-database-retry-load"
                    anchors.centerIn: parent
                    visible: root.hasVm && !root.vm.loadingMore && root.vm.errorMessage.length > 0
                    text: "重试加载"
                    icon.width: 16
                    onClicked: root.controller.retryLoad()
                }
                Button {
                    objectName: "stock-detail-database-load-more"
                    anchors.centerIn: parent
                    visible: root.hasVm && !root.vm.loadingMore && root.vm.errorMessage.length === 0 && !root.vm.noMore
                    text: "加载更多"
                    onClicked: root.controller.loadMore()
                }
                TvrText {
                    objectName: "stock-detail-database-all-loaded"
                    anchors.centerIn: parent
                    visible: root.hasVm && !root.vm.loadingMore && root.vm.errorMessage.length === 0 && root.vm.noMore
                    text: "已加载全部来源"
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textTertiary
                }
            }
        }
    }
}
