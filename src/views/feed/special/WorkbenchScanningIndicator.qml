import QtQuick
import QtQuick.Controls
import TvrTerminal

// "扫描中": a still accent dot and label in a soft accent box.
Rectangle {
    id: root
    property string dotKey: ""
    property string labelKey: ""

    implicitWidth: row.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
    implicitHeight: row.implicitHeight + 2 * TvrScreenUtil.spacingValue(4)
    radius: 10
    color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.08)
    border.width: 1
    border.color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.25)

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: "扫描中"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: TvrScreenUtil.spacingValue(5)
        Rectangle {
            objectName: root.dotKey
            anchors.verticalCenter: parent.verticalCenter
            width: TvrScreenUtil.spacingValue(7)
            height: width
            radius: width / 2
            color: TvrPalette.accent
        }
        Text {
            objectName: root.labelKey
            anchors.verticalCenter: parent.verticalCenter
            text: "扫描中"
            textFormat: Text.PlainText
            font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
            color: TvrPalette.accentText
        }
    }
}
