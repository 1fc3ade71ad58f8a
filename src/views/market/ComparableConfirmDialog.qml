import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// A yes-or-no question of the pool page. Only the filled button says yes;
// "取消", Esc and a click outside close it without doing anything.
Dialog {
    id: dialog
    property string message
    property string confirmLabel
    signal confirmed()

    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 360) - 2 * TvrSpacing.x4)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: TvrSpacing.x5

    contentItem: TvrText {
        objectName: dialog.objectName + "-text"
        // Laid out only when shown: wrapping while the page is still being
        // sized would re-enter the dialog's height.
        text: dialog.visible ? dialog.message : ""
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
                objectName: dialog.objectName + "-cancel"
                text: "取消"
                flat: true
                onClicked: dialog.close()
            }
            Button {
                id: confirm
                objectName: dialog.objectName + "-confirm"
                text: dialog.confirmLabel
                highlighted: true
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
                background: Rectangle {
                    implicitWidth: 64
                    implicitHeight: 40
                    radius: 10
                    color: TvrPalette.accentStrong
                }
                contentItem: Text {
                    text: confirm.text
                    font: confirm.font
                    color: "#FFFFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
