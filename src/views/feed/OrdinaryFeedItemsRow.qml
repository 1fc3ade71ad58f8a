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
            model: root.cards
            delegate: FeedItemCard {
                required property var modelData
                required property int index
                card: modelData
                width: root.cardWidth
                onTapped: root.cardTapped(index)
                onActionTriggered: actionIndex => root.actionTriggered(index, actionIndex)
            }
        }
    }
}
