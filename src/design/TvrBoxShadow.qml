pragma ComponentBehavior: Bound
import QtQuick

// Box shadows behind a rounded rectangle of this item's size. Each blur is
// drawn as a few widening rounded rings whose alphas add up, which needs no
// shader and works with every scene-graph backend.
Item {
    id: root
    // A list of tvrShadow values (TvrPalette.cardShadow, ...).
    property var shadows: []
    property real radius: 0

    Repeater {
        model: root.shadows
        delegate: Item {
            id: shadowItem
            required property var modelData
            readonly property real blur: modelData.blur
            readonly property int steps: Math.max(1, Math.min(6, Math.round(blur / 3)))
            x: modelData.offsetX
            y: modelData.offsetY
            width: root.width
            height: root.height

            Repeater {
                model: shadowItem.steps
                delegate: Rectangle {
                    required property int index
                    readonly property real grow: shadowItem.modelData.spread
                        + (shadowItem.steps > 1 ? shadowItem.blur * (index / (shadowItem.steps - 1) - 0.5) : 0)
                    x: -grow
                    y: -grow
                    width: Math.max(0, shadowItem.width + 2 * grow)
                    height: Math.max(0, shadowItem.height + 2 * grow)
                    radius: Math.max(0, root.radius + grow)
                    antialiasing: true
                    color: Qt.rgba(shadowItem.modelData.color.r, shadowItem.modelData.color.g,
                                   shadowItem.modelData.color.b,
                                   shadowItem.modelData.color.a / shadowItem.steps)
                }
            }
        }
    }
}
