import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// A title, a text, a cancelling and a filled confirming button. Only the
// confirming button answers yes; every other way of closing answers no, once.
Popup {
    id: dialog
    property string title
    property string text
    property string cancelText: "取消"
    property string confirmText: "确定"
    property string keyPrefix
    property bool answeredYes: false

    signal answered(bool confirmed)

    function ask() {
        dialog.answeredYes = false
        dialog.open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 360) - 2 * TvrSpacing.x4)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: TvrSpacing.x5

    background: Rectangle {
        radius: 16
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle
    }

    onClosed: dialog.answered(dialog.answeredYes)

    ColumnLayout {
        anchors.fill: parent
        spacing: TvrSpacing.x4
        TvrText {
            objectName: dialog.keyPrefix + "-title"
            Layout.fillWidth: true
            text: dialog.title
            textStyle: TvrTypography.dialogTitle
            wrapMode: Text.Wrap
        }
        TvrText {
            objectName: dialog.keyPrefix + "-text"
            Layout.fillWidth: true
            text: dialog.text
            textStyle: TvrTypography.body
            color: TvrPalette.textBody
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: TvrSpacing.x2
            Button {
                id: cancelButton
                objectName: dialog.keyPrefix + "-cancel"
                text: dialog.cancelText
                flat: true
                onClicked: dialog.close()
                contentItem: Text {
                    text: cancelButton.text
                    font: TvrTypography.font(TvrTypography.body.size, 500)
                    color: TvrPalette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Button {
                id: confirmButton
                objectName: dialog.keyPrefix + "-confirm"
                text: dialog.confirmText
                onClicked: {
                    dialog.answeredYes = true
                    dialog.close()
                }
                background: Rectangle {
                    implicitWidth: 80
                    implicitHeight: 40
                    radius: 10
                    color: TvrPalette.accentStrong
                }
                contentItem: Text {
                    text: confirmButton.text
                    font: TvrTypography.font(TvrTypography.body.size, 600)
                    color: "#FFFFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
