import QtQuick
import QtQuick.Controls
import TvrTerminal

// The date-range field of the deliverables filter bar: taps open the picker,
// the close button clears the range.
Rectangle {
    id: root
    objectName: "workbench-date-filter"

    property string startText
    property string endText
    property bool compact: false
    property bool clearable: startText.length > 0
    readonly property real horizontalPadding: TvrScreenUtil.spacingValue(compact ? 8 : 10)
    readonly property real valueFontSize: TvrScreenUtil.fontValue(compact ? 11 : 12)
    readonly property real separatorFontSize: TvrScreenUtil.fontValue(compact ? 12 : 13)
    readonly property real iconSize: compact ? 15 : 16
    readonly property real gap: compact ? 4 : 6

    signal tapped()
    signal cleared()

    implicitHeight: TvrScreenUtil.spacingValue(38)
    radius: 14
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border

    AbstractButton {
        anchors.fill: parent
        onClicked: root.tapped()
    }

    Row {
        id: content
        anchors.fill: parent
        anchors.leftMargin: root.horizontalPadding
        anchors.rightMargin: root.clearable ? (root.compact ? 4 : 6) : root.horizontalPadding
        spacing: root.compact ? 8 : 10

        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue935" // calendar_today
            size: root.iconSize
            color: TvrPalette.accentText
        }
        Item {
            id: rest
            width: content.width - root.iconSize - content.spacing
            height: content.height

            Text {
                objectName: "workbench-date-placeholder"
                visible: root.startText.length === 0
                anchors.fill: parent
                text: "请选择时间范围"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                color: TvrPalette.textSecondary
                font: TvrTypography.font(root.valueFontSize * TvrTypography.textScale, 600)
            }
            Row {
                visible: root.startText.length > 0
                anchors.fill: parent
                spacing: root.gap
                readonly property real flexWidth: Math.max(0, width - separator.implicitWidth - 2 * spacing)

                Text {
                    objectName: "workbench-date-start-label"
                    width: parent.flexWidth * 4 / (4 + (root.compact ? 6 : 5))
                    height: parent.height
                    text: root.startText
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: TvrPalette.textPrimary
                    font: TvrTypography.font(root.valueFontSize * TvrTypography.textScale, 600)
                }
                Text {
                    id: separator
                    height: parent.height
                    text: "至"
                    verticalAlignment: Text.AlignVCenter
                    lineHeight: 1.0
                    color: TvrPalette.textSecondary
                    font: TvrTypography.font(root.separatorFontSize * TvrTypography.textScale, 600)
                }
                Row {
                    width: parent.flexWidth * (root.compact ? 6 : 5) / (4 + (root.compact ? 6 : 5))
                    height: parent.height
                    layoutDirection: Qt.RightToLeft
                    spacing: 2

                    ToolButton {
                        objectName: "workbench-date-clear"
                        visible: root.clearable
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        padding: 0
                        ToolTip.text: "清空日期筛选"
                        ToolTip.visible: hovered
                        onClicked: root.cleared()
                        contentItem: TvrIcon {
                            glyph: "\ue5cd" // close
                            size: 14
                            color: TvrPalette.textSecondary
                        }
                    }
                    Text {
                        objectName: "workbench-date-end-label"
                        width: parent.width - (root.clearable ? 26 : 0)
                        height: parent.height
                        text: root.endText
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: TvrPalette.textPrimary
                        font: TvrTypography.font(root.valueFontSize * TvrTypography.textScale, 600)
                    }
                }
            }
        }
    }
}
