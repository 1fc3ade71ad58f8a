import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// Asks whether to carry out a card action. Only "确认" says yes; every other
// way of closing it (Esc, a click outside, "取消") answers no, once.
Dialog {
    id: dialog
    objectName: "feedActionConfirmDialog"

    required property FeedActionConfirmation confirmation
    // The request the dialog shows; 0 once it has been answered.
    property int requestId: 0
    property string message

    function finish(accepted: bool) {
        const answered = dialog.requestId
        dialog.requestId = 0
        if (answered > 0 && dialog.confirmation)
            dialog.confirmation.answer(answered, accepted)
        dialog.close()
    }

    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 2 * TvrSpacing.x4 : 360)
    modal: true
    // Takes the keys while open, so Esc reaches it.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: TvrSpacing.x5

    contentItem: TvrText {
        objectName: "feedActionConfirmText"
        text: dialog.message
        wrapMode: Text.Wrap
        textStyle: TvrTypography.body
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + TvrSpacing.x5
        implicitWidth: buttons.implicitWidth + 2 * TvrSpacing.x5

        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: TvrSpacing.x5
            spacing: TvrSpacing.x2

            Button {
                objectName: "feedActionConfirmCancel"
                text: "取消"
                flat: true
                onClicked: dialog.finish(false)
            }
            Button {
                id: acceptButton
                objectName: "feedActionConfirmAccept"
                text: "确认"
                highlighted: true
                onClicked: dialog.finish(true)
                background: Rectangle {
                    implicitWidth: 64
                    implicitHeight: 40
                    radius: 10
                    color: TvrPalette.accentStrong
                }
                contentItem: Text {
                    text: acceptButton.text
                    font: acceptButton.font
                    color: "#FFFFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    onClosed: {
        if (dialog.requestId > 0)
            dialog.finish(false)
    }

    Connections {
        target: dialog.confirmation
        function onConfirmRequested(requestId: int, title: string, text: string) {
            // An older request still shown was already answered no by the confirmation.
            dialog.requestId = requestId
            dialog.title = title
            dialog.message = text
            dialog.open()
        }
    }
}
