import QtQuick
import TvrTerminal

// A bold label in a pill-shaped box.
Rectangle {
    id: root
    required property string text
    property color textColor: TvrPalette.textPrimary

    radius: height / 2
    implicitWidth: label.implicitWidth + 2 * TvrSpacing.x2
    implicitHeight: label.implicitHeight + 6

    TvrText {
        id: label
        anchors.centerIn: parent
        text: root.text
        textStyle: TvrTypography.caption
        font: TvrTypography.font(TvrTypography.caption.size, 600)
        color: root.textColor
    }
}
