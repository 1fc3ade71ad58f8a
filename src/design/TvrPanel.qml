import QtQuick
import TvrTerminal

// The standard panel look: surface fill, 16 radius, a hairline border and the
// card shadow of the current theme. `fixedLight` gives the theme-independent
// light panel of the profile pages.
Item {
    id: root
    property color color: fixedLight ? "#FFFFFFFF" : TvrPalette.surface
    property color borderColor: fixedLight ? "#FFE6E1D7" : TvrPalette.border
    property bool showBorder: true
    property bool fixedLight: false
    property real radius: 16
    default property alias content: body.data

    TvrBoxShadow {
        anchors.fill: parent
        radius: root.radius
        shadows: root.fixedLight ? TvrPalette.palette(false).cardShadow : TvrPalette.cardShadow
    }
    Rectangle {
        id: fill
        objectName: "tvr-panel-fill"
        anchors.fill: parent
        radius: root.radius
        color: root.color
        border.width: root.showBorder ? 1 : 0
        border.color: root.showBorder ? root.borderColor : "transparent"
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
