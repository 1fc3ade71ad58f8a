import QtQuick
import QtQuick.Controls
import TvrTerminal

// One row under the category tabs when the categories failed to load: the
// built-in tabs stay usable, the row says why and offers "重试".
Item {
    id: root
    required property string message
    // The owner's key prefix ("database", "stock-detail-database").
    required property string keyPrefix
    signal retryRequested()

    objectName: root.keyPrefix + "-source-types-error"
    implicitHeight: 32

    Row {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 6
        TvrIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue2c1" // cloud_off
            size: 16
            color: TvrPalette.textTertiary
        }
        TvrText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - icon.width - retry.width - 12)
            text: root.message
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
        }
        Button {
            id: retry
            objectName: root.keyPrefix + "-source-types-retry"
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            implicitWidth: Math.max(42, contentItem.implicitWidth + 8)
            implicitHeight: 28
            padding: 2
            text: "重试"
            onClicked: root.retryRequested()
        }
    }
}
