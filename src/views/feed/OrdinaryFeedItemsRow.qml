pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One row of the ordinary feed list: one card, or two side by side with
// equal widths, top-aligned.
Item {
    id: root

    // One or two FeedItemCardData values.
    required property var cards

    signal cardTapped(int column)
    signal actionTriggered(int column, int actionIndex)

    readonly property real gap: 12 * TvrScreenUtil.spacingScale
    // The columns of the list the row belongs to: a last card alone in a
    // two-column list keeps its column's width.
    property int columns: Math.max(1, root.cards.length)
    readonly property real cardWidth: (root.width - (root.columns - 1) * root.gap) / root.columns

    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: root.gap

        Repeater {
            // By count: a row given other cards (a list reuses rows) keeps its
            // card views and reads the new cards into them.
            model: root.cards.length
            delegate: FeedItemCard {
                required property int index
                card: root.cards[index]
                width: root.cardWidth
                onTapped: root.cardTapped(index)
                onActionTriggered: actionIndex => root.actionTriggered(index, actionIndex)
            }
        }
    }
}
