import QtQuick
import TvrTerminal

// A generated-state chip of the special cards ("已生成"): green text on a
// faint green fill.
Rectangle {
    id: root
    required property string text

    readonly property color green: "#529F79"

    implicitWidth: label.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
    implicitHeight: label.implicitHeight + 2 * TvrScreenUtil.spacingValue(3)
    radius: 8
    color: TvrPalette.successSoft
    border.width: 1
    border.color: Qt.rgba(green.r, green.g, green.b, 0.28)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
        color: TvrPalette.successText
    }
}
