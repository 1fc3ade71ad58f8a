import QtQuick
import QtQuick.Controls
import TvrTerminal

// A full-width text button of the agreement dialogs.
AbstractButton {
    id: button
    property color fillColor: TvrPalette.surfaceMuted
    property color labelColor: TvrPalette.textBody

    implicitHeight: TvrScreenUtil.spacingValue(48)
    implicitWidth: 120
    hoverEnabled: true

    background: Rectangle {
        radius: 10
        color: button.fillColor
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: button.down ? 0.12 : button.hovered ? 0.05 : 0
        }
    }
    contentItem: Text {
        text: button.text
        font: TvrTypography.font(TvrTypography.label.size, 500)
        color: button.labelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
