import QtQuick
import TvrTerminal

// The box around a login input: accent border and a soft focus ring while the
// input has focus, animated over 180 ms.
Rectangle {
    id: box
    property bool focused: false
    default property alias content: row.data

    implicitHeight: 48
    radius: 12
    color: TvrPalette.surface
    border.width: focused ? 1.5 : 1
    border.color: focused ? TvrPalette.accent : TvrPalette.border
    Behavior on border.color { ColorAnimation { duration: 180 } }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: box.radius + 3
        color: "transparent"
        border.width: 3
        border.color: TvrPalette.accentSoft
        opacity: box.focused ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 10
    }
}
