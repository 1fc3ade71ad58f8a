import QtQuick
import QtQuick.Controls
import TvrTerminal

// What a card list shows while it has no cards: a spinner for the first
// load, the failure with "重新加载", or the source's empty text.
Item {
    id: root

    required property PushLogViewModel viewModel
    required property string emptyText

    signal retryRequested()

    readonly property bool loading: root.viewModel !== null && root.viewModel.isLoading
    readonly property bool failed: !root.loading && root.viewModel !== null && root.viewModel.hasError

    implicitHeight: 220

    CircularProgress {
        objectName: "push-log-loading-state"
        anchors.centerIn: parent
        visible: root.loading
        size: 28
        strokeWidth: 2.5
    }

    Column {
        objectName: "push-log-error-state"
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 12
        visible: root.failed
        TvrText {
            objectName: "push-log-error-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.viewModel !== null ? root.viewModel.errorMessage : ""
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
        Button {
            objectName: "push-log-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            leftPadding: 14
            rightPadding: 14
            contentItem: Row {
                spacing: 6
                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5d5" // refresh
                    size: 18
                    color: TvrPalette.accentText
                }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "重新加载"
                    textStyle: TvrTypography.bodyStrong
                    color: TvrPalette.accentText
                }
            }
            background: Rectangle {
                implicitHeight: 34
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: TvrPalette.border
            }
            onClicked: root.retryRequested()
        }
    }

    Column {
        objectName: "push-log-empty-state"
        anchors.centerIn: parent
        spacing: 10
        visible: !root.loading && !root.failed
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue7f4" // notifications
            size: 32
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "push-log-empty-text"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.emptyText
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
    }
}
