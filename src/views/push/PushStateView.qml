import QtQuick
import QtQuick.Controls
import TvrTerminal

// The loading, error and empty states a landing page shows in place of its
// data; `bodyState` comes from the view model, which decides the precedence.
Item {
    id: root
    required property int bodyState // PushTargetViewModel.BodyState
    required property string errorText
    signal retryRequested

    visible: root.bodyState !== PushTargetViewModel.Content

    CircularProgress {
        objectName: "push-loading"
        anchors.centerIn: parent
        visible: root.bodyState === PushTargetViewModel.Loading
    }

    Column {
        objectName: "push-error"
        anchors.centerIn: parent
        width: Math.max(0, Math.min(parent.width - 2 * TvrSpacing.x6, 420))
        visible: root.bodyState === PushTargetViewModel.Failed
        spacing: TvrSpacing.x3

        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue2c1" // cloud_off
            size: 42
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "push-error-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.errorText
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
        Button {
            objectName: "push-error-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            highlighted: true
            text: "重试"
            onClicked: root.retryRequested()
        }
    }

    TvrText {
        objectName: "push-empty"
        anchors.centerIn: parent
        visible: root.bodyState === PushTargetViewModel.Empty
        text: "暂无数据"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }
}
