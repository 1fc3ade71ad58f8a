import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// Reserves a roadshow for the card's company. While the request runs every
// button is disabled and only a tap outside leaves; a reply that comes after
// that is ignored by the dialog state.
Popup {
    id: dialog
    objectName: "diagnosis-roadshow-dialog"

    required property DiagnosticLinkComplianceCardState cardState
    property RoadshowReservationDialogState dialogState: null
    readonly property bool submitting: dialog.dialogState !== null && dialog.dialogState.submitting
    readonly property color accentColor: TvrPalette.accent

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(TvrScreenUtil.spacingValue(640),
                    (parent ? parent.width : 640) - TvrScreenUtil.spacingValue(48))
    modal: true
    focus: true
    closePolicy: dialog.submitting ? Popup.CloseOnPressOutside : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: TvrScreenUtil.spacingValue(20)

    background: Rectangle {
        radius: TvrScreenUtil.spacingValue(16)
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle
    }

    onClosed: {
        if (dialog.dialogState)
            dialog.dialogState.dismiss()
        dialog.dialogState = null
        messageField.text = ""
    }

    // Opens for that reservation; the card calls it for the request that made the dialog.
    function reserve(reservation: RoadshowReservationDialogState) {
        dialog.dialogState = reservation
        messageField.text = ""
        dialog.open()
        messageField.forceActiveFocus()
    }

    Connections {
        target: dialog.cardState
        function onRoadshowReservationRequested(dialogState: RoadshowReservationDialogState) {
            dialog.reserve(dialogState)
        }
    }

    Connections {
        target: dialog.dialogState
        function onAccepted() {
            messageField.focus = false
            dialog.close()
        }
    }

    // A plain child, not contentItem: ids inside a deferred contentItem are unreliable.
    ColumnLayout {
        width: dialog.availableWidth
        spacing: TvrScreenUtil.spacingValue(14)

        RowLayout {
            Layout.fillWidth: true
            TvrText {
                objectName: "diagnosis-roadshow-title"
                Layout.fillWidth: true
                text: "预约"
                textStyle: TvrTypography.dialogTitle
            }
            ToolButton {
                id: closeButton
                objectName: "diagnosis-roadshow-close"
                enabled: !dialog.submitting
                ToolTip.visible: closeButton.hovered
                ToolTip.text: "关闭"
                onClicked: dialog.close()
                contentItem: TvrIcon {
                    glyph: "\ue5cd" // close
                    size: TvrScreenUtil.spacingValue(20)
                    color: TvrPalette.textSecondary
                    opacity: closeButton.enabled ? 1 : 0.4
                }
            }
        }

        TvrText {
            Layout.fillWidth: true
            text: "请填写预约意向与留言内容，提交后将进入预约流程。"
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
            wrapMode: Text.Wrap
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: TvrScreenUtil.spacingValue(150)
            TextArea {
                id: messageField
                objectName: "diagnosis-roadshow-message"
                placeholderText: "请输入您的预约意向与留言内容..."
                wrapMode: TextEdit.Wrap
                readOnly: dialog.submitting
                font: TvrTypography.body.font
                color: TvrPalette.textPrimary
                placeholderTextColor: TvrPalette.textTertiary
                onTextChanged: {
                    if (dialog.dialogState)
                        dialog.dialogState.message = text
                }
                background: Rectangle {
                    radius: TvrScreenUtil.spacingValue(10)
                    color: TvrPalette.surfaceMuted
                    border.color: dialog.accentColor
                    border.width: messageField.activeFocus ? 1.4 : 1
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: TvrScreenUtil.spacingValue(10)
            Item { Layout.fillWidth: true }
            Button {
                id: cancelButton
                objectName: "diagnosis-roadshow-cancel"
                text: "取消"
                flat: true
                enabled: !dialog.submitting
                onClicked: dialog.close()
                contentItem: Text {
                    text: cancelButton.text
                    font: TvrTypography.font(TvrTypography.body.size, 500)
                    color: TvrPalette.textSecondary
                    opacity: cancelButton.enabled ? 1 : 0.5
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Button {
                id: submitButton
                objectName: "diagnosis-roadshow-submit"
                text: dialog.dialogState ? dialog.dialogState.submitLabel : "确认提交"
                enabled: dialog.dialogState !== null && !dialog.submitting
                onClicked: dialog.dialogState.submit()
                background: Rectangle {
                    implicitWidth: TvrScreenUtil.spacingValue(104)
                    implicitHeight: TvrScreenUtil.spacingValue(40)
                    radius: TvrScreenUtil.spacingValue(10)
                    color: TvrPalette.dark ? TvrPalette.accentSoft : TvrPalette.accentStrong
                    opacity: submitButton.enabled ? (submitButton.hovered ? 0.92 : 1) : 0.6
                }
                contentItem: Text {
                    text: submitButton.text
                    font: TvrTypography.font(TvrTypography.body.size, 600)
                    color: TvrPalette.dark ? TvrPalette.accentText : "#FFFFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
