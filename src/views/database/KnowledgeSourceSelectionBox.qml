import QtQuick
import TvrTerminal

// The 24 × 24 tick box of the knowledge tiles; reports the new value.
Item {
    id: root
    property bool checked: false
    signal toggled(bool checked)

    implicitWidth: 24
    implicitHeight: 24
    opacity: root.enabled ? 1 : 0.5

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onToggleAction: root.toggled(!root.checked)
    Accessible.onPressAction: root.toggled(!root.checked)

    Rectangle {
        anchors.fill: parent
        radius: 5
        border.width: 1.4
        border.color: root.checked ? TvrPalette.accent : TvrPalette.borderStrong
        color: root.checked ? TvrPalette.accent : "transparent"

        TvrIcon {
            anchors.centerIn: parent
            size: 16
            glyph: "\ue5ca"
            color: "#FFFFFFFF"
            visible: root.checked
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 32
        height: 32
        radius: 16
        color: TvrPalette.brandOverlay(root.enabled, tap.pressed, hover.hovered, false)
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.toggled(!root.checked)
    }
}
