pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Box shadows behind a rounded rectangle of this item's size. Each one is a
// Gaussian blur of the grown shape (BlurredShadowItem), so it fades out
// smoothly in both themes, even a dark theme's long, dense overlay shadow.
Item {
    id: root
    // A list of tvrShadow values (TvrPalette.cardShadow, ...).
    property var shadows: []
    property real radius: 0
    // The shadowed item is opaque over its whole shape (BlurredShadowItem).
    property bool shapeCovered: false

    Repeater {
        model: root.shadows
        delegate: BlurredShadowItem {
            required property var modelData
            x: modelData.offsetX
            y: modelData.offsetY
            width: root.width
            height: root.height
            color: modelData.color
            blur: modelData.blur
            spread: modelData.spread
            radius: root.radius
            shapeCovered: root.shapeCovered
        }
    }
}
