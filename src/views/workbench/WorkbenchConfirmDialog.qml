import QtQuick
import QtQuick.Controls
import TvrTerminal

// Asks before a command. Only "确定" says yes; Esc, a click outside or
// "取消" answer no, once.
Dialog {
    id: dialog
    objectName: "workbench-confirm-dialog"

    required property WorkbenchPageViewModel controller
    property int requestId: 0
    property string message
    property bool danger: false

    function ask(id: int, heading: string, text: string, destructive: bool) {
        if (dialog.requestId > 0)
            dialog.finish(false)
        dialog.requestId = id
        dialog.title = heading
        dialog.message = text
        dialog.danger = destructive
        dialog.open()
    }
    function finish(accepted: bool) {
        const answered = dialog.requestId
        dialog.requestId = 0
        if (answered > 0)
            dialog.controller.answerConfirmation(answered, accepted)
        dialog.close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 2 * TvrSpacing.x4 : 360)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: TvrSpacing.x5
    onClosed: if (dialog.requestId > 0) dialog.finish(false)

    header: TvrText {
        objectName: "workbench-confirm-title"
        topPadding: TvrSpacing.x5
        leftPadding: TvrSpacing.x5
        rightPadding: TvrSpacing.x5
        text: dialog.title
        textStyle: TvrTypography.dialogTitle
    }
    contentItem: TvrText {
        objectName: "workbench-confirm-text"
        text: dialog.message
        wrapMode: Text.Wrap
        textStyle: TvrTypography.body
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + TvrSpacing.x5
        implicitWidth: buttons.implicitWidth + 2 * TvrSpacing.x5
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: TvrSpacing.x5
            spacing: TvrSpacing.x2
            Button {
                objectName: "workbench-confirm-cancel"
                text: "取消"
                flat: true
                onClicked: dialog.finish(false)
            }
            Button {
                id: accept
                objectName: "workbench-confirm-accept"
                text: "确定"
                highlighted: true
                onClicked: dialog.finish(true)
                contentItem: Text {
                    text: accept.text
                    font: accept.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 72
                    implicitHeight: 36
                    radius: 10
                    color: TvrPalette.accentStrong
                    opacity: accept.down ? 0.85 : 1
                }
            }
        }
    }
}
