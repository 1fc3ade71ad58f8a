import QtQuick
import QtQuick.Controls
import TvrTerminal

// The feed's empty and error panel: an icon, the message and, for an error,
// the "重试" button.
TvrPanel {
    id: root

    required property string message
    // The error form: an error icon and the retry button.
    property bool isError: false

    signal retryRequested()

    radius: 14
    borderColor: TvrPalette.borderSubtle
    implicitHeight: column.implicitHeight + 2 * root.inset

    readonly property real inset: TvrScreenUtil.spacingValue(28)

    Column {
        id: column
        x: root.inset
        y: root.inset
        width: root.width - 2 * root.inset

        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: root.isError ? "\ue001" : "\ue156" // error_outline, inbox
            size: 28
            color: TvrPalette.textTertiary
        }
        Item { width: 1; height: TvrScreenUtil.spacingValue(10) }
        TvrText {
            id: messageText
            objectName: "feed-list-state-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: root.isError ? TvrTypography.bodyStrong : TvrTypography.emptyState
            color: root.isError ? TvrPalette.textSecondary : messageText.textStyle.color
        }
        Item { width: 1; height: TvrScreenUtil.spacingValue(12); visible: root.isError }
        Button {
            objectName: "feed-list-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.isError
            flat: true
            text: "重试"
            leftPadding: 18
            rightPadding: 18
            background: Rectangle {
                implicitHeight: 32
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: TvrPalette.border
            }
            onClicked: root.retryRequested()
        }
    }
}
