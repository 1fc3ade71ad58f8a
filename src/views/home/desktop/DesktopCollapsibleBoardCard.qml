import QtQuick
import TvrTerminal

// The card frame of a sidebar board: rounded, outlined, its content clipped
// to the shape; a shadow only while expanded. The board itself goes into the
// slot (named `slotName`), which carries `boardExpanded` so the board's polls
// can tell whether it is open, and `toggleExpanded()` for its toggle.
Item {
    id: root
    required property bool expanded
    required property string slotName
    default property alias content: slot.data
    readonly property Item contentSlot: slot
    signal toggleRequested()

    TvrBoxShadow {
        anchors.fill: parent
        radius: 16
        opacity: root.expanded ? 1 : 0
        shadows: TvrPalette.cardShadow
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border
        clip: true

        Item {
            id: slot
            objectName: root.slotName
            property bool boardExpanded: root.expanded
            function toggleExpanded() { root.toggleRequested() }
            anchors.fill: parent
            anchors.margins: 1
        }
    }
}
