pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The card that describes the candle under a K-line crosshair. It lies over
// the chart and takes no pointer events, so the long press keeps moving.
Item {
    id: root
    required property klineTooltipContent content
    // Rising and falling figures, legible on the card (the chart's label colours).
    required property color riseColor
    required property color fallColor

    readonly property color changeColor: root.content.direction > 0 ? root.riseColor
        : root.content.direction < 0 ? root.fallColor : TvrPalette.textSecondary

    component ValueRow: Item {
        id: row
        required property string label
        required property string value
        property color valueColor: TvrPalette.textBody
        anchors.left: parent.left
        anchors.right: parent.right
        height: 17

        TvrText {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
        }

        TvrText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.value
            textStyle: TvrTypography.caption
            font: TvrTypography.font(TvrTypography.caption.size, 600)
            color: row.valueColor
        }
    }

    objectName: "kline-data-tooltip"
    width: 148
    height: column.implicitHeight + 2 * TvrSpacing.x2
    enabled: false
    Accessible.role: Accessible.ToolTip
    Accessible.name: root.content.accessibleName

    TvrBoxShadow {
        anchors.fill: parent
        radius: 8
        shadows: TvrPalette.overlayShadow
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(TvrPalette.surface.r, TvrPalette.surface.g, TvrPalette.surface.b, 0.97)
        border.color: TvrPalette.border
        border.width: 1
    }

    Column {
        id: column
        x: TvrSpacing.x2
        y: TvrSpacing.x2
        width: root.width - 2 * TvrSpacing.x2
        spacing: 4

        TvrText {
            objectName: "kline-data-tooltip-date"
            width: parent.width
            text: root.content.date
            textStyle: TvrTypography.caption
            font: TvrTypography.font(TvrTypography.caption.size, 700)
            color: TvrPalette.textBody
            elide: Text.ElideRight
        }

        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }

        // Fixed rows whose values follow the candle: a crosshair move changes
        // texts only, never the rows.
        ValueRow { label: "开盘"; value: root.content.open }
        ValueRow { label: "最高"; value: root.content.high }
        ValueRow { label: "最低"; value: root.content.low }
        ValueRow { label: "收盘"; value: root.content.close }
        ValueRow { label: "涨跌"; value: root.content.change; valueColor: root.changeColor }
        ValueRow { label: "涨幅"; value: root.content.changeRate; valueColor: root.changeColor }
        ValueRow { label: "成交量"; value: root.content.volume }
    }
}
