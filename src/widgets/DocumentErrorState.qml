import QtQuick
import QtQuick.Controls
import TvrTerminal

// A document that could not be shown: a cloud-off icon, the message and a retry.
// `outlined` gives the quieter form with the message in the strong body style.
Item {
    id: root
    objectName: "document-error-state"
    required property string message
    property bool outlined: false
    signal retryRequested

    Column {
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * TvrSpacing.x6)
        spacing: 0

        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue2c1" // cloud_off
            size: 42
            color: root.outlined ? TvrPalette.textTertiary : TvrPalette.textSecondary
        }
        Item { width: 1; height: root.outlined ? 10 : 12 }
        TvrText {
            objectName: "document-error-message"
            width: Math.min(implicitWidth, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: root.outlined ? TvrTypography.bodyStrong : TvrTypography.body
        }
        Item { width: 1; height: root.outlined ? 12 : 16 }
        Button {
            objectName: "document-error-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "重新加载"
            highlighted: !root.outlined
            onClicked: root.retryRequested()
        }
    }
}
