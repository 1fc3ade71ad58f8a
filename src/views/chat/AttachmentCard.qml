import QtQuick
import TvrTerminal

// A pending upload above the composer: file icon, name, type and size, and a
// remove button.
Rectangle {
    id: root
    required property string title
    property string fileType
    property real fileSize: 0
    property string removeKey
    signal removeRequested()

    width: 164
    height: 48
    radius: 12
    color: TvrPalette.surface
    border.width: 1
    border.color: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b, 0.92)
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Rectangle {
        id: tile
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        radius: 8
        color: TvrPalette.accentSoft
        TvrIcon {
            anchors.centerIn: parent
            glyph: ChatTextFormat.attachmentIconGlyph(root.fileType)
            size: 13
            color: TvrPalette.accentText
        }
    }
    Column {
        x: tile.x + tile.width + 8
        width: closeButton.x - x - 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: TvrPalette.textBody
            font: TvrTypography.font(TvrScreenUtil.fontValue(11), 700)
        }
        Text {
            width: parent.width
            text: ChatTextFormat.attachmentTypeLabel(root.fileType) + "  "
                  + ChatTextFormat.formatFileSize(root.fileSize)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: TvrPalette.textTertiary
            font: TvrTypography.font(TvrScreenUtil.fontValue(9), 600)
        }
    }
    Rectangle {
        id: closeButton
        objectName: root.removeKey
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        color: TvrPalette.surfaceMuted
        Accessible.role: Accessible.Button
        Accessible.name: "移除"
        Accessible.onPressAction: root.removeRequested()
        TvrIcon {
            anchors.centerIn: parent
            glyph: "\ue5cd" // close
            size: 12
            color: TvrPalette.textTertiary
        }
        TapHandler { onTapped: root.removeRequested() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
