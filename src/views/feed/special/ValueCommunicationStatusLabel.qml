import QtQuick
import TvrTerminal

// A coloured 7 × 7 dot and a status's words, bold, in the status colour.
Row {
    id: root
    required property string text
    required property color tint
    property real fontSize: 12

    spacing: TvrScreenUtil.spacingValue(5)
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: TvrScreenUtil.spacingValue(7)
        height: width
        radius: width / 2
        color: root.tint
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font: TvrTypography.font(TvrScreenUtil.fontValue(root.fontSize), Font.Bold)
        color: root.tint
    }
}
