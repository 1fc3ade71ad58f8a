import QtQuick
import TvrTerminal

// A file that went with a question, in the question's strip.
Rectangle {
    id: root
    required property string title
    property string fileType

    width: 164
    height: 40
    radius: 12
    color: TvrPalette.surface
    border.width: 1
    border.color: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b, 0.84)
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Rectangle {
        id: tile
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        radius: 8
        color: TvrPalette.accentSoft
        border.width: 1
        border.color: TvrPalette.accentBorder
        TvrIcon {
            anchors.centerIn: parent
            glyph: ChatTextFormat.attachmentIconGlyph(root.fileType)
            size: 13
            color: TvrPalette.accentText
        }
    }
    Text {
        x: tile.x + tile.width + 7
        width: root.width - x - 9
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: TvrPalette.textBody
        font: TvrTypography.font(TvrScreenUtil.fontValue(11), 700)
    }
}
