pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import TvrTerminal

// A small icon button whose label is its tooltip and accessible name.
Item {
    id: root
    property string label
    property string icon
    property bool compact: true
    signal triggered()

    implicitWidth: root.compact ? 22 : 26
    implicitHeight: implicitWidth

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.triggered()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: TvrPalette.brandOverlay(true, tap.pressed, hover.hovered, false)
    }
    TvrIcon {
        anchors.centerIn: parent
        glyph: root.icon
        size: root.compact ? 14 : 16
        color: TvrPalette.textSecondary
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.triggered()
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.label
    ToolTip.delay: 500
}
