pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Five asks, a one-pixel divider, five bids, rows sharing the height evenly;
// "暂无盘口" without any level.
Item {
    id: root
    objectName: "market-value-order-book"
    required property OrderBookLevelListModel asks
    required property OrderBookLevelListModel bids

    readonly property int rows: asksRepeater.count + bidsRepeater.count
    readonly property real rowHeight: root.rows > 0 ? (root.height - (asksRepeater.count > 0 ? 1 : 0)) / root.rows : 0
    function directionColor(direction: int): color {
        return direction > 0 ? TvrPalette.accentText : direction < 0 ? TvrPalette.successText : TvrPalette.textBody
    }

    Text {
        anchors.centerIn: parent
        visible: root.rows === 0
        text: "暂无盘口"
        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
        color: TvrPalette.textTertiary
    }

    Column {
        width: root.width
        visible: root.rows > 0
        Repeater {
            id: asksRepeater
            model: root.asks
            delegate: MarketValueOrderBookRow {
                width: root.width
                height: root.rowHeight
                tint: root.directionColor(direction)
            }
        }
        Rectangle {
            visible: asksRepeater.count > 0
            width: root.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Repeater {
            id: bidsRepeater
            model: root.bids
            delegate: MarketValueOrderBookRow {
                width: root.width
                height: root.rowHeight
                tint: root.directionColor(direction)
            }
        }
    }
}
