pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The date-range picker: two endpoint boxes, a Monday-first month grid and
// "确定"; any other way of closing leaves the range as it was. Its items are
// named after `keyPrefix` ("workbench-date-confirm", "push-log-date-confirm").
Popup {
    id: root

    required property string keyPrefix
    readonly property DateRangeSheetState sheet: sheetState

    // Request dates ("2024-03-07"); empty opens on today alone.
    signal rangeAccepted(string startKey, string endKey)

    function openRange(startKey: string, endKey: string) {
        sheetState.openRange(startKey, endKey)
        open()
    }

    parent: Overlay.overlay
    modal: true
    padding: 0
    width: Math.min(520, parent ? parent.width : 520)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Escape closes the sheet, not the page below it.
    focus: true
    height: sheetBody.implicitHeight
    background: Item {}

    DateRangeSheetState { id: sheetState }

    Rectangle {
        id: sheetBody
        width: root.availableWidth
        objectName: root.keyPrefix + "-date-bottom-sheet"
        implicitHeight: column.implicitHeight + 12 + 18
        color: TvrPalette.surface
        radius: 16
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 16
            color: TvrPalette.surface
        }

        Column {
            id: column
            x: 20
            y: 12
            width: parent.width - 40
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 34
                height: 4
                radius: 2
                color: TvrPalette.border
            }
            Item { width: 1; height: 12 }
            Row {
                width: parent.width
                spacing: 10
                DateRangeSheetEndpoint {
                    objectName: root.keyPrefix + "-date-start-endpoint"
                    width: (parent.width - parent.spacing) / 2
                    label: "开始日期"
                    value: sheetState.startText
                    active: sheetState.editingStart
                    onTapped: sheetState.editStart()
                }
                DateRangeSheetEndpoint {
                    objectName: root.keyPrefix + "-date-end-endpoint"
                    width: (parent.width - parent.spacing) / 2
                    label: "结束日期"
                    value: sheetState.endText
                    active: !sheetState.editingStart
                    onTapped: sheetState.editEnd()
                }
            }
            Item { width: 1; height: 12 }
            Column {
                objectName: root.keyPrefix + "-range-calendar"
                width: parent.width
                spacing: 4

                Item {
                    width: parent.width
                    height: 36
                    ToolButton {
                        objectName: root.keyPrefix + "-calendar-previous-month"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: sheetState.canShowPreviousMonth
                        ToolTip.text: "上个月"
                        ToolTip.visible: hovered
                        onClicked: sheetState.showPreviousMonth()
                        contentItem: TvrIcon {
                            glyph: "\ue5cb" // chevron_left
                            size: 20
                            color: parent.enabled ? TvrPalette.textPrimary : TvrPalette.border
                        }
                    }
                    TvrText {
                        objectName: root.keyPrefix + "-calendar-month-label"
                        anchors.centerIn: parent
                        text: sheetState.monthLabel
                        textStyle: TvrTypography.bodyStrong
                    }
                    ToolButton {
                        objectName: root.keyPrefix + "-calendar-next-month"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: sheetState.canShowNextMonth
                        ToolTip.text: "下个月"
                        ToolTip.visible: hovered
                        onClicked: sheetState.showNextMonth()
                        contentItem: TvrIcon {
                            glyph: "\ue5cc" // chevron_right
                            size: 20
                            color: parent.enabled ? TvrPalette.textPrimary : TvrPalette.border
                        }
                    }
                }
                Row {
                    Repeater {
                        model: ["一", "二", "三", "四", "五", "六", "日"]
                        delegate: TvrText {
                            required property string modelData
                            width: column.width / 7
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            textStyle: TvrTypography.caption
                            color: TvrPalette.textTertiary
                        }
                    }
                }
                Grid {
                    id: grid
                    columns: 7
                    readonly property real cellWidth: column.width / 7
                    readonly property real cellHeight: cellWidth / 1.08
                    Repeater {
                        model: sheetState.days
                        delegate: DateRangeDay {
                            keyPrefix: root.keyPrefix
                            width: grid.cellWidth
                            height: grid.cellHeight
                            onTapped: sheetState.selectCell(index)
                        }
                    }
                }
            }
            Item { width: 1; height: 12 }
            Item {
                width: parent.width
                height: confirm.implicitHeight
                Button {
                    objectName: root.keyPrefix + "-date-cancel"
                    anchors.left: parent.left
                    flat: true
                    text: "取消"
                    onClicked: root.close()
                }
                Button {
                    id: confirm
                    objectName: root.keyPrefix + "-date-confirm"
                    anchors.right: parent.right
                    highlighted: true
                    text: "确定"
                    onClicked: {
                        root.rangeAccepted(sheetState.startKey, sheetState.endKey)
                        root.close()
                    }
                }
            }
        }
    }
}
