import QtQuick
import QtQuick.Controls
import TvrTerminal

// The outlined square icon button of the desktop rails and pane headers. The
// icon is the `glyph` of the icon font, or a drawing given as `iconContent`.
Item {
    id: root
    property string tooltip
    property string glyph
    // A drawn icon, centred in the button.
    property alias iconContent: iconSlot.data
    property real side: 32
    property real iconSize: 18
    property color foreground: TvrPalette.textSecondary
    property color fill: TvrPalette.surface
    property color outline: TvrPalette.border
    signal activated()

    width: side
    height: side
    implicitWidth: side
    implicitHeight: side

    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.fill
        border.width: 1
        border.color: root.outline
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: TvrPalette.brandOverlay(root.enabled, tap.pressed, hover.hovered, false)
    }
    Item {
        id: iconSlot
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
    TvrIcon {
        anchors.centerIn: parent
        visible: root.glyph.length > 0
        glyph: root.glyph
        size: root.iconSize
        color: root.foreground
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        // The press is the button's alone: a tappable card around it must not
        // act on it too.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.activated()
    }
    ToolTip.visible: hover.hovered && tooltip.length > 0
    ToolTip.text: tooltip
    ToolTip.delay: 400
}
