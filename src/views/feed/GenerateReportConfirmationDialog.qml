import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// Asks before a section's report is generated again. Only "确认重新生成"
// says yes; "取消", the close button, Esc and a tap outside say no, once.
// "查阅" closes it and opens the section's latest report.
Popup {
    id: dialog
    objectName: "diagnosis-generate-confirmation-dialog"

    required property DiagnosticLinkComplianceCardState cardState
    property var texts: ({})
    // Set once answered, so closing afterwards says nothing more.
    property bool answered: true

    readonly property color accentColor: TvrPalette.accentText

    function finish(confirmed: bool) {
        if (!dialog.answered && dialog.cardState) {
            dialog.answered = true
            dialog.cardState.resolveConfirmation(confirmed)
        }
        dialog.close()
    }

    function viewReport() {
        if (!dialog.answered && dialog.cardState) {
            dialog.answered = true
            dialog.close()
            dialog.cardState.viewReportFromConfirmation()
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(TvrScreenUtil.spacingValue(600),
                    (parent ? parent.width : 600) - TvrScreenUtil.spacingValue(32))
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: TvrScreenUtil.spacingValue(20)

    background: Rectangle {
        radius: TvrScreenUtil.spacingValue(16)
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle
    }

    onClosed: dialog.finish(false)

    // Asks with the request's texts; the card calls it for the request that made the dialog.
    function ask(texts: var) {
        dialog.texts = texts
        dialog.answered = false
        dialog.open()
    }

    Connections {
        target: dialog.cardState
        function onConfirmationRequested(texts: var) {
            dialog.ask(texts)
        }
    }

    // A plain child, not contentItem: ids inside a deferred contentItem are unreliable.
    ColumnLayout {
        width: dialog.availableWidth
        spacing: TvrScreenUtil.spacingValue(16)

        RowLayout {
            Layout.fillWidth: true
            spacing: TvrScreenUtil.spacingValue(10)
            Rectangle {
                Layout.preferredWidth: TvrScreenUtil.spacingValue(32)
                Layout.preferredHeight: TvrScreenUtil.spacingValue(32)
                radius: TvrScreenUtil.spacingValue(8)
                color: TvrPalette.accentSoft
                TvrIcon {
                    anchors.centerIn: parent
                    glyph: "\ue5d5" // refresh
                    size: TvrScreenUtil.spacingValue(18)
                    color: dialog.accentColor
                }
            }
            TvrText {
                objectName: "diagnosis-generate-confirmation-title"
                Layout.fillWidth: true
                text: "生成报告"
                textStyle: TvrTypography.dialogTitle
            }
            ToolButton {
                id: closeButton
                objectName: "diagnosis-generate-confirmation-close"
                ToolTip.visible: closeButton.hovered
                ToolTip.text: "关闭"
                onClicked: dialog.finish(false)
                contentItem: TvrIcon {
                    glyph: "\ue5cd" // close
                    size: TvrScreenUtil.spacingValue(20)
                    color: TvrPalette.textSecondary
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: recent.implicitHeight + 2 * TvrScreenUtil.spacingValue(12)
            radius: TvrScreenUtil.spacingValue(12)
            color: TvrPalette.surfaceMuted
            border.color: TvrPalette.borderSubtle

            RowLayout {
                id: recent
                anchors.fill: parent
                anchors.margins: TvrScreenUtil.spacingValue(12)
                spacing: TvrScreenUtil.spacingValue(10)
                TvrIcon {
                    Layout.alignment: Qt.AlignTop
                    glyph: "\ue873" // description
                    size: TvrScreenUtil.spacingValue(22)
                    color: dialog.accentColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TvrScreenUtil.spacingValue(4)
                    RowLayout {
                        spacing: TvrScreenUtil.spacingValue(6)
                        Rectangle {
                            width: TvrScreenUtil.spacingValue(6)
                            height: width
                            radius: width / 2
                            color: TvrPalette.accent
                        }
                        TvrText {
                            text: "近期已有报告"
                            textStyle: TvrTypography.caption
                            color: TvrPalette.textSecondary
                        }
                        AbstractButton {
                            id: viewLink
                            objectName: "diagnosis-generate-confirmation-view"
                            visible: dialog.texts.canViewReport === true
                            hoverEnabled: true
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            onClicked: dialog.viewReport()
                            contentItem: RowLayout {
                                spacing: 0
                                TvrText {
                                    text: "查阅"
                                    textStyle: TvrTypography.caption
                                    color: dialog.accentColor
                                    font.weight: Font.DemiBold
                                    font.underline: viewLink.hovered
                                }
                                TvrIcon {
                                    glyph: "\ue5cc" // chevron_right
                                    size: TvrScreenUtil.spacingValue(14)
                                    color: dialog.accentColor
                                }
                            }
                        }
                    }
                    TvrText {
                        objectName: "diagnosis-generate-confirmation-document"
                        Layout.fillWidth: true
                        text: dialog.texts.documentTitle ?? ""
                        textStyle: TvrTypography.bodyStrong
                        wrapMode: Text.Wrap
                    }
                    TvrText {
                        objectName: "diagnosis-generate-confirmation-updated"
                        Layout.fillWidth: true
                        visible: (dialog.texts.updateTime ?? "").length > 0
                        text: "更新于  " + (dialog.texts.updateTime ?? "")
                        textStyle: TvrTypography.caption
                        color: TvrPalette.textTertiary
                    }
                }
            }
        }

        TvrText {
            objectName: "diagnosis-generate-confirmation-message"
            Layout.fillWidth: true
            // Built in C++ with the server's texts escaped.
            textFormat: Text.StyledText
            text: SpecialCardText.confirmationMessageHtml(dialog.texts.title ?? "", dialog.texts.expectedTime ?? "",
                                                          TvrPalette.accentText)
            textStyle: TvrTypography.body
            color: TvrPalette.textBody
            wrapMode: Text.Wrap
        }

        GridLayout {
            id: buttons
            // The dialog's width, not the grid's own: the grid's width follows
            // its columns, and the columns followed it (a polish loop).
            readonly property bool wide: dialog.availableWidth >= 360
            Layout.fillWidth: true
            columns: wide ? 3 : 1
            columnSpacing: TvrScreenUtil.spacingValue(10)
            rowSpacing: TvrScreenUtil.spacingValue(10)

            Item {
                visible: buttons.wide
                Layout.fillWidth: true
            }
            Button {
                id: cancelButton
                objectName: "diagnosis-generate-confirmation-cancel"
                Layout.fillWidth: !buttons.wide
                text: "取消"
                onClicked: dialog.finish(false)
                background: Rectangle {
                    implicitWidth: TvrScreenUtil.spacingValue(88)
                    implicitHeight: TvrScreenUtil.spacingValue(40)
                    radius: TvrScreenUtil.spacingValue(10)
                    color: cancelButton.hovered ? TvrPalette.surfaceMuted : "transparent"
                    border.color: TvrPalette.border
                }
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
                objectName: "diagnosis-generate-confirmation-confirm"
                Layout.fillWidth: !buttons.wide
                text: "确认重新生成"
                onClicked: dialog.finish(true)
                background: Rectangle {
                    implicitWidth: TvrScreenUtil.spacingValue(132)
                    implicitHeight: TvrScreenUtil.spacingValue(40)
                    radius: TvrScreenUtil.spacingValue(10)
                    color: TvrPalette.accentStrong
                    opacity: confirmButton.down ? 0.85 : confirmButton.hovered ? 0.92 : 1
                }
                contentItem: RowLayout {
                    spacing: TvrScreenUtil.spacingValue(6)
                    Item { Layout.fillWidth: true }
                    TvrIcon {
                        glyph: "\ue65f" // auto_awesome
                        size: TvrScreenUtil.spacingValue(16)
                        color: "#FFFFFFFF"
                    }
                    Text {
                        text: confirmButton.text
                        font: TvrTypography.font(TvrTypography.body.size, 600)
                        color: "#FFFFFFFF"
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }
}
