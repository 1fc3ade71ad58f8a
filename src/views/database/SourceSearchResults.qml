pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The source search's results: a state (searching, error, not searched, no
// results), or the count with the select-all box over the cards. The next
// page loads within 160 px of the end.
Item {
    id: root
    required property SourceSearchViewModel vm
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property bool showList: !root.vm.searching && root.vm.errorMessage.length === 0
                                     && root.vm.hasSearched && root.vm.resultCount > 0

    // Searching.
    Column {
        objectName: "source-search-searching"
        anchors.centerIn: parent
        visible: root.vm.searching
        spacing: 12 * root.unit
        CircularProgress {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 28
            strokeWidth: 2.5
        }
        TvrText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "正在搜索数据..."
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
    }

    // Error, not searched, or nothing found.
    Column {
        id: state
        objectName: "source-search-state"
        readonly property bool failed: root.vm.errorMessage.length > 0
        anchors.centerIn: parent
        width: Math.min(root.width - 32, 420)
        visible: !root.vm.searching && !root.showList
        spacing: 10
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: state.failed ? "\ue000" : (root.vm.hasSearched ? "\ue8b6" : "\ue87a") // error, search, explore
            size: 40
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "source-search-state-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
            text: state.failed ? root.vm.errorMessage
                               : (root.vm.hasSearched ? "未找到相关来源" : "输入关键词，发现可引用的新来源")
        }
        Button {
            objectName: "source-search-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.failed
            flat: true
            text: "重试"
            onClicked: root.vm.requestSearch()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.showList
        spacing: 8 * root.unit

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TvrText {
                objectName: "source-search-total"
                Layout.fillWidth: true
                text: "搜索结果 · 共 " + root.vm.total + " 条"
                textStyle: TvrTypography.label
                color: TvrPalette.textSecondary
            }
            TvrText {
                text: "全选"
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
            }
            KnowledgeSourceSelectionBox {
                objectName: "source-search-select-page"
                checked: root.vm.allLoadedSelected
                onToggled: value => root.vm.toggleAllLoadedChecked(value)
            }
        }

        ListView {
            id: list
            objectName: "source-search-results"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10 * root.unit
            boundsBehavior: Flickable.StopAtBounds
            model: root.vm.results
            ScrollBar.vertical: ScrollBar {}

            onContentYChanged: {
                if (list.contentHeight > 0 && list.contentY + list.height >= list.contentHeight + list.originY - 160)
                    root.vm.requestLoadMore()
            }

            delegate: Column {
                id: row
                required property int index
                required property string sourceId
                required property knowledgeSourceTileData tile
                required property string title
                required property string description
                required property string metaText
                required property bool selected
                width: list.width

                // One face at a time: the question-and-answer tile or the card.
                Repeater {
                    model: root.vm.hdyResults ? 1 : 0
                    delegate: HdyQuestionAnswerTile {
                        width: row.width
                        tile: row.tile
                        selected: row.selected
                        loading: false
                        selectable: true
                        keyPrefix: "source-search-hdy"
                        checkboxKeyPrefix: "source-search"
                        surfaceKeyPrefix: "source-search-result"
                        compact: false
                        onTapped: root.vm.openDetailAt(row.index)
                        onSelectionChanged: value => root.vm.toggleResultAt(row.index, value)
                        onReplySuggestionRequested: root.vm.openReplySuggestionAt(row.index)
                    }
                }
                Repeater {
                    model: root.vm.hdyResults ? 0 : 1
                    delegate: Rectangle {
                        id: card
                        width: row.width
                        objectName: "source-search-result-" + row.sourceId
                        implicitHeight: texts.implicitHeight + 2 * 14 * root.unit
                        radius: 14
                        color: row.selected ? TvrPalette.accentSoft : TvrPalette.surface
                        border.color: row.selected ? TvrPalette.accentBorder : TvrPalette.border

                        TapHandler { onTapped: root.vm.openDetailAt(row.index) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }

                        Column {
                            id: texts
                            x: 16 * root.unit
                            y: 14 * root.unit
                            width: card.width - x - 16 * root.unit - tick.width - 8
                            spacing: 6 * root.unit
                            TvrText {
                                objectName: "source-search-meta-" + row.sourceId
                                width: parent.width
                                visible: root.vm.databaseMode
                                text: row.metaText
                                textStyle: TvrTypography.caption
                                color: TvrPalette.textSecondary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Item { width: 1; height: 4 * root.unit; visible: root.vm.databaseMode }
                            TvrText {
                                objectName: "source-search-title-" + row.sourceId
                                width: parent.width
                                text: row.title
                                textStyle: TvrTypography.bodyStrong
                                font: TvrTypography.font(15 * root.textUnit, 600)
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                maximumLineCount: 2
                            }
                            TvrText {
                                objectName: "source-search-description-" + row.sourceId
                                width: parent.width
                                visible: !root.vm.databaseMode && row.description.length > 0
                                text: row.description
                                textStyle: TvrTypography.body
                                color: TvrPalette.textSecondary
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                maximumLineCount: 2
                            }
                            TvrText {
                                objectName: "source-search-web-meta-" + row.sourceId
                                width: parent.width
                                visible: !root.vm.databaseMode && row.metaText.length > 0
                                text: row.metaText
                                textStyle: TvrTypography.caption
                                color: TvrPalette.textTertiary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        KnowledgeSourceSelectionBox {
                            id: tick
                            objectName: "source-search-checkbox-" + row.sourceId
                            anchors.right: parent.right
                            anchors.rightMargin: 12 * root.unit
                            y: 12 * root.unit
                            checked: row.selected
                            onToggled: value => root.vm.toggleResultAt(row.index, value)
                        }
                    }
                }
            }
        }

        Item {
            objectName: "source-search-footer"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 40 : 0
            visible: root.vm.loadingMore || root.vm.loadMoreErrorMessage.length > 0 || root.vm.noMore

            Row {
                objectName: "source-search-loading-more"
                anchors.centerIn: parent
                visible: root.vm.loadingMore
                spacing: 8
                CircularProgress { size: 16; strokeWidth: 2; anchors.verticalCenter: parent.verticalCenter }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "正在加载更多..."
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                }
            }
            Row {
                objectName: "source-search-no-more"
                anchors.centerIn: parent
                visible: !root.vm.loadingMore && root.vm.loadMoreErrorMessage.length === 0
                spacing: 8
                Rectangle { width: 24; height: 1; color: TvrPalette.borderSubtle; anchors.verticalCenter: parent.verticalCenter }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "已加载全部"
                    font: TvrTypography.font(10 * root.textUnit, 400)
                    color: TvrPalette.textTertiary
                    opacity: 0.72
                }
                Rectangle { width: 24; height: 1; color: TvrPalette.borderSubtle; anchors.verticalCenter: parent.verticalCenter }
            }
            Button {
                objectName: "source-search-load-more-error"
                anchors.centerIn: parent
                visible: !root.vm.loadingMore && root.vm.loadMoreErrorMessage.length > 0
                flat: true
                text: root.vm.loadMoreErrorMessage + "，点击重试"
                onClicked: root.vm.requestLoadMore()
            }
        }
    }
}
