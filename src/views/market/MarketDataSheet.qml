pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The "行情数据" bottom sheet: nineteen metrics in two columns.
Popup {
    id: sheet
    objectName: "stock-market-data-sheet"
    required property StockDetailViewModel viewModel

    readonly property real systemBottomInset: 0
    parent: Overlay.overlay
    modal: true
    dim: true
    padding: 0
    width: parent ? parent.width : 0
    height: Math.min(parent ? parent.height * 0.78 : 0, content.height)
    x: 0
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Escape closes the sheet, not the page below it.
    focus: true

    background: Rectangle {
        color: TvrPalette.surface
        radius: 16
        // Only the top corners are rounded.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
    }

    Column {
        id: content
        width: sheet.width
        Item {
            id: headerRow
            width: parent.width
            height: 52
            TvrText {
                anchors.centerIn: parent
                text: "行情数据"
                textStyle: TvrTypography.panelTitle
            }
            ToolButton {
                objectName: "stock-market-data-close"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "关闭"
                ToolTip.visible: hovered
                contentItem: TvrIcon { glyph: "\ue5cd"; size: 20; color: TvrPalette.textSecondary } // close
                onClicked: sheet.close()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Flickable {
            id: flick
            readonly property real maximumHeight: (sheet.parent ? sheet.parent.height * 0.78 : 600) - headerRow.height - 1
            width: parent.width
            height: Math.min(grid.implicitHeight + 16 + sheet.systemBottomInset, maximumHeight)
            contentHeight: grid.implicitHeight + 16 + sheet.systemBottomInset
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Grid {
                id: grid
                x: 16
                width: flick.width - 32
                columns: 2
                columnSpacing: 16
                Repeater {
                    model: sheet.viewModel.marketDataMetrics
                    delegate: Item {
                        id: cell
                        required property string label
                        required property string value
                        required property int direction
                        width: (grid.width - 16) / 2
                        height: 82
                        MetricGridCell {
                            anchors.fill: parent
                            label: cell.label
                            value: cell.value
                            direction: cell.direction
                            labelStyle: TvrTypography.label
                            valueStyle: TvrTypography.bodyStrong
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: TvrPalette.borderSubtle
                        }
                    }
                }
            }
        }
    }
}
