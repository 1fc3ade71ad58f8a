import QtQuick
import TvrTerminal

// The "投研助手" tag of a research-assistant user.
Rectangle {
    id: root
    objectName: "mobile-assistant-tag"
    property string text: "投研助手"

    implicitWidth: Math.min(82, label.implicitWidth + 2 * TvrScreenUtil.spacingValue(7))
    implicitHeight: label.implicitHeight + 2 * TvrScreenUtil.spacingValue(2)
    radius: 8
    color: TvrPalette.accentSoft
    border.width: 1
    border.color: TvrPalette.accentBorder

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: TvrScreenUtil.spacingValue(7)
        anchors.rightMargin: TvrScreenUtil.spacingValue(7)
        text: root.text
        color: TvrPalette.accentText
        font: TvrTypography.font(TvrScreenUtil.fontValue(11), 700)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
}
