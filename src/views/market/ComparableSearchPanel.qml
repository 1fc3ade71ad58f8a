pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The company search of the pool page: the field (a composition never starts
// a search; committing it does) and the results, each with its add button.
ColumnLayout {
    id: root
    required property ComparableCompanyViewModel viewModel

    spacing: 8

    TextField {
        id: field
        objectName: "comparable-company-search"
        Layout.fillWidth: true
        placeholderText: "搜索公司"
        inputMethodHints: Qt.ImhNoPredictiveText
        leftPadding: 40
        rightPadding: 40
        implicitHeight: 44
        text: root.viewModel.searchText
        onTextChanged: root.viewModel.updateSearchInput(text, inputMethodComposing)
        onInputMethodComposingChanged: root.viewModel.updateSearchInput(text, inputMethodComposing)

        TvrIcon {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue8b6" // search
            size: 20
            color: TvrPalette.textTertiary
        }
        CircularProgress {
            objectName: "comparable-company-search-progress"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.viewModel.isSearching
            size: 16
            strokeWidth: 2
        }
        ToolButton {
            objectName: "comparable-company-search-clear"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.viewModel.isSearching && field.text.length > 0
            width: 32
            height: 32
            ToolTip.text: "清空"
            ToolTip.visible: hovered
            contentItem: TvrIcon { glyph: "\ue5cd"; size: 18; color: TvrPalette.textSecondary } // close
            onClicked: root.viewModel.clearSearch()
        }
    }

    TvrPanel {
        objectName: "comparable-company-search-results-panel"
        Layout.fillWidth: true
        Layout.preferredHeight: results.implicitHeight
        visible: root.viewModel.searchResults.count > 0

        Column {
            id: results
            width: parent.width

            Repeater {
                model: root.viewModel.searchResults
                delegate: Item {
                    id: tile
                    required property int index
                    required property string stockCode
                    required property string displayName
                    required property string cleanName
                    readonly property string title: tile.cleanName.length > 0 ? tile.cleanName : tile.displayName

                    width: results.width
                    height: 52

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 8
                        spacing: 12

                        RowLayout {
                            objectName: "comparable-company-search-result-identity-" + tile.stockCode
                            Layout.fillWidth: true
                            spacing: 8
                            TvrText {
                                Layout.fillWidth: true
                                text: tile.title
                                textStyle: TvrTypography.bodyStrong
                                color: TvrPalette.textPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            TvrText {
                                visible: tile.stockCode.length > 0
                                text: tile.stockCode
                                textStyle: TvrTypography.caption
                                color: TvrPalette.textSecondary
                                font: TvrTypography.font(TvrTypography.caption.size, 500)
                            }
                        }
                        ToolButton {
                            objectName: "comparable-company-search-add-" + tile.stockCode
                            enabled: !root.viewModel.isMutating
                            width: 36
                            height: 36
                            ToolTip.text: "添加"
                            ToolTip.visible: hovered
                            background: Rectangle {
                                radius: 10
                                color: TvrPalette.accentSoft
                                opacity: parent.enabled ? 1 : 0.5
                            }
                            contentItem: TvrIcon { glyph: "\ue145"; size: 20; color: TvrPalette.accentText } // add
                            onClicked: root.viewModel.addSearchResult(tile.index)
                        }
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        visible: tile.index < root.viewModel.searchResults.count - 1
                        color: TvrPalette.borderSubtle
                    }
                }
            }
        }
    }
}
