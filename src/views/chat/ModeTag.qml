import QtQuick
import TvrTerminal

// A short feature tag on an empty-conversation mode card.
Rectangle {
    id: root
    required property string text
    property bool selected: false

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 6
    radius: 6
    color: selected ? TvrPalette.accentSoft : TvrPalette.surfaceMuted

    TvrText {
        id: label
        anchors.centerIn: parent
        text: root.text
        textStyle: TvrTypography.caption
        color: root.selected ? TvrPalette.accentText : TvrPalette.textSecondary
    }
}
