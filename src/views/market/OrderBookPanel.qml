pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The five-level order book beside the time chart: asks (卖五 … 卖一), a
// separator only when both sides have levels, bids (买一 … 买五).
Item {
    id: root
    objectName: "stock-order-book"
    required property OrderBookLevelListModel asks
    required property OrderBookLevelListModel bids
    required property int askCount
    required property int bidCount

    readonly property bool empty: askCount === 0 && bidCount === 0
    readonly property bool separated: askCount > 0 && bidCount > 0
    readonly property real separatorGap: separated ? 9 : 0
    readonly property real rowHeight: {
        const rows = root.askCount + root.bidCount
        if (rows === 0)
            return 18
        return Math.max(18, Math.min(24, (body.height - separatorGap) / rows))
    }

    function colorFor(direction: int): color {
        return direction > 0 ? TvrPalette.accentText : direction < 0 ? TvrPalette.successText : TvrPalette.textBody
    }

    Item {
        id: headerRow
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 22
        TvrText {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "五档"
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
        }
        TvrText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "数量"
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: headerRow.bottom; bottom: parent.bottom }
        clip: true

        TvrText {
            objectName: "stock-order-book-empty"
            anchors.centerIn: parent
            visible: root.empty
            text: "暂无数据"
            textStyle: TvrTypography.emptyState
        }

        Column {
            visible: !root.empty
            width: parent.width
            Repeater {
                model: root.asks
                delegate: OrderBookRow {
                    id: askRow
                    width: body.width
                    height: root.rowHeight
                    objectName: "stock-order-book-ask-" + askRow.index
                    priceColor: root.colorFor(askRow.direction)
                }
            }
            Item {
                width: body.width
                height: root.separatorGap
                visible: root.separated
                objectName: "stock-order-book-separator"
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: TvrPalette.borderSubtle
                }
            }
            Repeater {
                model: root.bids
                delegate: OrderBookRow {
                    id: bidRow
                    width: body.width
                    height: root.rowHeight
                    objectName: "stock-order-book-bid-" + bidRow.index
                    priceColor: root.colorFor(bidRow.direction)
                }
            }
        }
    }
}
