pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The body of the desktop company switcher: title, compact search field,
// search status and the history or the results. The sidebar owns the view
// model (600 ms debounce), places the popover and handles `chosen`.
DesktopStockSwitcherShell {
    id: panel
    required property StockSearchViewModel viewModel
    // The bound company's code: its row is highlighted.
    property string boundCode
    property alias searchField: field
    signal chosen(string stockCode, string stockName)

    readonly property StockItemListModel shownList: viewModel.showHistory ? viewModel.history : viewModel.results
    readonly property int shown: viewModel.contentState
    readonly property bool listShown: shown === StockSearchViewModel.History || shown === StockSearchViewModel.Results

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        TvrText {
            objectName: "desktop-stock-switcher-title"
            text: "选择公司"
            textStyle: TvrTypography.bodyStrong
        }

        TextField {
            id: field
            objectName: "desktop-stock-switcher-search-field"
            Layout.fillWidth: true
            implicitHeight: 28
            topPadding: 0
            bottomPadding: 0
            leftPadding: 28
            rightPadding: 26
            font.pixelSize: 13
            placeholderText: "搜索公司名称或股票代码"
            inputMethodHints: Qt.ImhNoPredictiveText
            text: panel.viewModel.text
            onTextChanged: panel.viewModel.updateInput(text, inputMethodComposing)
            onInputMethodComposingChanged: panel.viewModel.updateInput(text, inputMethodComposing)
            onAccepted: panel.viewModel.submit()
            background: Rectangle {
                radius: 8
                color: TvrPalette.surface
                border.width: 1
                border.color: field.activeFocus ? "#FFD97757" : TvrPalette.border
            }
            TvrIcon {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue8b6" // search
                size: 16
                color: TvrPalette.textTertiary
            }
            BusyIndicator {
                anchors.right: parent.right
                anchors.rightMargin: 7
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                padding: 0
                visible: panel.viewModel.isLoading
                running: OnScreen.shown
            }
            ToolButton {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                visible: !panel.viewModel.isLoading && field.text.length > 0
                ToolTip.text: "清空搜索"
                ToolTip.visible: hovered
                contentItem: TvrIcon { glyph: "\ue5cd"; size: 14; color: TvrPalette.textSecondary } // close
                onClicked: panel.viewModel.clearText()
            }
        }

        RowLayout {
            objectName: "desktop-stock-switcher-search-status"
            Layout.fillWidth: true
            implicitHeight: 16
            visible: panel.viewModel.isLoading && panel.viewModel.hasQuery
            spacing: 6
            BusyIndicator { implicitWidth: 10; implicitHeight: 10; padding: 0; running: OnScreen.shown }
            TvrText {
                Layout.fillWidth: true
                text: "正在搜索 \"" + panel.viewModel.trimmedQuery + "\"..."
                textStyle: TvrTypography.caption
                color: TvrPalette.accentText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "desktop-stock-switcher-state"
                anchors.centerIn: parent
                width: parent.width
                spacing: 8
                visible: !panel.listShown
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 22
                    height: 22
                    padding: 0
                    visible: panel.shown === StockSearchViewModel.Loading
                    running: OnScreen.shown
                }
                TvrIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: panel.shown !== StockSearchViewModel.Loading
                    glyph: panel.shown === StockSearchViewModel.Error ? "\ue001" : panel.shown === StockSearchViewModel.Empty ? "\uea76" : "\ue8b6"
                    size: 24
                    color: TvrPalette.textTertiary
                }
                TvrText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                    text: panel.shown === StockSearchViewModel.Error ? panel.viewModel.errorMessage
                        : panel.shown === StockSearchViewModel.Loading ? "正在搜索股票"
                        : panel.shown === StockSearchViewModel.Empty ? "没有找到匹配股票"
                        : "输入公司名称或股票代码"
                }
            }

            ListView {
                objectName: "desktop-stock-switcher-result-list"
                anchors.fill: parent
                visible: panel.listShown
                clip: true
                spacing: 2
                model: panel.shownList
                boundsBehavior: Flickable.StopAtBounds
                delegate: ItemDelegate {
                    id: tile
                    required property string stockCode
                    required property string stockName
                    required property string displayNameWithCode
                    readonly property bool bound: stockCode === panel.boundCode
                    readonly property bool switching: panel.viewModel.switchingCode.length > 0
                                                      && panel.viewModel.switchingCode === stockCode
                    objectName: "desktop-stock-switcher-tile-" + stockCode
                    width: ListView.view.width
                    implicitHeight: 36
                    enabled: !switching
                    background: Rectangle {
                        radius: 8
                        color: tile.bound ? TvrPalette.accentSoft : (tile.hovered ? TvrPalette.surfaceHover : "transparent")
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        TvrText {
                            Layout.fillWidth: true
                            text: tile.displayNameWithCode
                            textStyle: TvrTypography.bodyStrong
                            color: tile.bound ? TvrPalette.accentText : TvrPalette.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        BusyIndicator {
                            visible: tile.switching
                            running: OnScreen.shown
                            implicitWidth: 18
                            implicitHeight: 18
                            padding: 0
                        }
                    }
                    onClicked: panel.chosen(stockCode, stockName)
                }
            }
        }
    }
}
