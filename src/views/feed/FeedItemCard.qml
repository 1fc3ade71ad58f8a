import QtQuick
import TvrTerminal

// An ordinary card of the research feed. It only draws `card` (a
// FeedItemCardData); what a tap or a button does is its owner's.
Item {
    id: root
    objectName: "feed-card-" + root.card.feedItemId

    // The FeedItemCardData of the card.
    required property var card

    // The card itself was tapped.
    signal tapped()
    // The button at `actionIndex` of the card's actions was pressed.
    signal actionTriggered(int actionIndex)

    implicitHeight: title.implicitHeight

    TvrText {
        id: title
        width: root.width
        text: root.card.title
        textStyle: TvrTypography.bodyStrong
        wrapMode: Text.Wrap
    }
}
