pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The card that describes the candle under a K-line crosshair. It lies over
// the chart and takes no pointer events, so the long press keeps moving.
Item {
    id: root
    required property klineTooltipContent content

    readonly property color changeColor: root.content.direction > 0 ? "#D97757"
        : root.content.direction < 0 ? TvrPalette.success : TvrPalette.textSecondary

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

        Repeater {
            model: [
                { label: "开盘", value: root.content.open, colored: false },
                { label: "最高", value: root.content.high, colored: false },
                { label: "最低", value: root.content.low, colored: false },
                { label: "收盘", value: root.content.close, colored: false },
                { label: "涨跌", value: root.content.change, colored: true },
                { label: "涨幅", value: root.content.changeRate, colored: true },
                { label: "成交量", value: root.content.volume, colored: false }
            ]
            delegate: Item {
                id: row
                required property var modelData
                width: column.width
                height: 17

                TvrText {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.label
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                }

                TvrText {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.value
                    textStyle: TvrTypography.caption
                    font: TvrTypography.font(TvrTypography.caption.size, 600)
                    color: row.modelData.colored ? root.changeColor : TvrPalette.textBody
                }
            }
        }
    }
}
