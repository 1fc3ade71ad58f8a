import QtQuick
import TvrTerminal

// A status in a chip: the status colour at 8 % fill and 25 % border.
Rectangle {
    id: root
    required property string text
    required property color tint

    implicitWidth: label.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
    implicitHeight: label.implicitHeight + 2 * TvrScreenUtil.spacingValue(3)
    radius: 8
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.08)
    border.width: 1
    border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.25)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
        color: root.tint
    }
}
