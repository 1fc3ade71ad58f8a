pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// A titled list of companies in the standard panel look; rows are virtualised.
TvrPanel {
    id: panel
    property string title
    property string note
    property StockItemListModel model
    property string switchingCode
    // An optional flat button at the right of the header (the history's "清空"):
    // shown when it has a label; `actionName` is its object name.
    property string actionLabel
    property string actionName
    signal selected(string stockCode, string stockName)
    signal actionTriggered()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TvrText { text: panel.title; textStyle: TvrTypography.panelTitle }
                TvrText {
                    Layout.fillWidth: true
                    text: panel.note
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            Button {
                objectName: panel.actionName
                visible: panel.actionLabel.length > 0
                flat: true
                text: panel.actionLabel
                icon.name: "edit-delete"
                onClicked: panel.actionTriggered()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TvrPalette.border }
        ListView {
            id: list
            objectName: "stock-list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: panel.model
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: Column {
                id: row
                required property int index
                required property string stockCode
                required property string stockName
                required property string displayNameWithCode
                width: ListView.view.width
                Rectangle { width: parent.width; height: row.index > 0 ? 1 : 0; color: TvrPalette.borderSubtle }
                StockResultTile {
                    objectName: "stock-result-" + row.stockCode
                    width: parent.width
                    label: row.displayNameWithCode
                    switching: panel.switchingCode.length > 0 && panel.switchingCode === row.stockCode
                    onClicked: panel.selected(row.stockCode, row.stockName)
                }
            }
        }
    }
}
