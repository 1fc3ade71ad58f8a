import QtQuick
import QtQuick.Controls
import TvrTerminal

// A 40 x 40 action button of the mobile top bar; the label is its tooltip.
AbstractButton {
    id: root
    property string glyph
    property string label

    width: 40
    height: 40
    padding: 0
    hoverEnabled: true
    Accessible.name: label
    ToolTip.visible: hovered && label.length > 0
    ToolTip.text: label
    ToolTip.delay: 500

    background: Rectangle {
        radius: 10
        color: root.pressed || root.hovered ? TvrPalette.surfaceHover : TvrPalette.surfaceMuted
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: TvrPalette.brandOverlay(root.enabled, root.pressed, root.hovered, root.visualFocus)
        }
    }
    contentItem: Item {
        TvrIcon {
            anchors.centerIn: parent
            glyph: root.glyph
            size: 20
            color: TvrPalette.textPrimary
        }
    }
}
