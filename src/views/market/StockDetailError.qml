import QtQuick
import QtQuick.Controls
import TvrTerminal

// The page's only content when no quote could be shown: icon, message, "重试".
Item {
    id: root
    objectName: "stock-detail-error"
    property string message
    signal retryRequested()

    implicitHeight: 360

    Column {
        anchors.centerIn: parent
        width: Math.min(root.width - 32, 360)
        spacing: 12
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue000" // error
            size: 40
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "stock-detail-error-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: TvrTypography.emptyState
        }
        Button {
            objectName: "stock-detail-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "重试"
            flat: false
            onClicked: root.retryRequested()
            background: Rectangle {
                implicitWidth: 96
                implicitHeight: 36
                radius: 18
                color: "transparent"
                border.width: 1
                border.color: TvrPalette.border
            }
        }
    }
}
