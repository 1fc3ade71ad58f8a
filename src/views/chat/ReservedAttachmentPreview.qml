import QtQuick
import TvrTerminal

// A preview that this client does not offer: an hourglass and the reason.
Item {
    id: root
    objectName: "reserved-attachment-preview"
    required property string message

    Column {
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * 24 * TvrScreenUtil.spacingScale)
        spacing: 0

        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue88b" // hourglass_empty
            size: 42
            color: TvrPalette.textTertiary
        }
        Item { width: 1; height: 10 }
        TvrText {
            objectName: "reserved-attachment-preview-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: TvrTypography.bodyStrong
        }
    }
}
