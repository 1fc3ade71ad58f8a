import QtQuick
import TvrTerminal

// The frame of the desktop company-switcher popover: rounded, bordered surface
// with a drop shadow (stronger in the dark theme); the content is clipped.
Item {
    id: root
    objectName: "desktop-stock-switcher-popover"
    default property alias content: body.data

    TvrBoxShadow {
        anchors.fill: parent
        radius: 16
        shadows: [{ color: TvrPalette.dark ? "#66000000" : "#261F1D1B", offsetX: 0, offsetY: 18, blur: 28, spread: -12 }]
    }
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 16
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border
        clip: true
        Item {
            id: body
            anchors.fill: parent
            anchors.margins: 1
        }
    }
}
