import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The result of a version check and the installer download, modal over its
// host. A dialog that is not forced closes on Escape and on a click outside.
FocusScope {
    id: dialog
    objectName: "app-update-dialog"
    required property AppUpdateDialogViewModel controller

    anchors.fill: parent
    focus: true
    Component.onCompleted: forceActiveFocus()

    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            dialog.controller.requestDismiss()
        }
    }

    Rectangle {
        objectName: "app-update-scrim"
        anchors.fill: parent
        color: TvrPalette.scrim
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: dialog.controller.requestDismiss()
            onWheel: function (wheel) { wheel.accepted = true }
        }
    }

    Rectangle {
        id: panel
        objectName: "app-update-panel"
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 2 * TvrSpacing.x5)
        height: Math.min(column.implicitHeight + 2 * TvrSpacing.x6, dialog.height - 2 * TvrSpacing.x5)
        radius: 16
        color: TvrPalette.surface
        border.color: TvrPalette.border
        border.width: TvrPalette.dark ? 1 : 0

        // Clicks on the panel stay there.
        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: TvrSpacing.x6
            spacing: TvrSpacing.x3

            TvrText {
                objectName: "app-update-title"
                Layout.fillWidth: true
                text: dialog.controller.title
                textStyle: TvrTypography.dialogTitle
                color: TvrPalette.textPrimary
            }

            Flickable {
                id: scroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: lines.implicitHeight
                contentHeight: lines.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: lines
                    width: scroller.width
                    spacing: TvrSpacing.x2

                    AppUpdateInfoLine {
                        Layout.fillWidth: true
                        label: "当前版本"
                        value: dialog.controller.currentVersionLabel
                    }
                    AppUpdateInfoLine {
                        Layout.fillWidth: true
                        label: "最新版本"
                        value: dialog.controller.latestVersionLabel
                    }
                    TvrText {
                        objectName: "app-update-forced-text"
                        Layout.fillWidth: true
                        visible: dialog.controller.forced
                        text: "该版本为强制更新，更新完成后才能继续使用应用。"
                        wrapMode: Text.Wrap
                        color: TvrPalette.warningText
                    }
                    TvrText {
                        Layout.fillWidth: true
                        Layout.topMargin: TvrSpacing.x2
                        visible: dialog.controller.releaseNotes.length > 0
                        text: "更新说明"
                        textStyle: TvrTypography.bodyStrong
                    }
                    Repeater {
                        model: dialog.controller.releaseNotes
                        delegate: TvrText {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            wrapMode: Text.Wrap
                            color: TvrPalette.textBody
                        }
                    }
                    TvrText {
                        objectName: "app-update-no-link-text"
                        Layout.fillWidth: true
                        visible: !dialog.controller.hasDownloadUrl
                        text: "暂未提供更新链接，请联系管理员。"
                        wrapMode: Text.Wrap
                        color: TvrPalette.textSecondary
                    }
                    ProgressBar {
                        objectName: "app-update-progress"
                        Layout.fillWidth: true
                        Layout.topMargin: TvrSpacing.x2
                        visible: dialog.controller.running
                        indeterminate: !dialog.controller.progressKnown
                        value: dialog.controller.progress
                    }
                    TvrText {
                        objectName: "app-update-error-text"
                        Layout.fillWidth: true
                        visible: dialog.controller.errorMessage !== ""
                        text: dialog.controller.errorMessage
                        wrapMode: Text.Wrap
                        color: TvrPalette.warningText
                    }
                    TvrText {
                        objectName: "app-update-success-text"
                        Layout.fillWidth: true
                        visible: dialog.controller.successMessage !== ""
                        text: dialog.controller.successMessage
                        wrapMode: Text.Wrap
                        color: TvrPalette.textBody
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: TvrSpacing.x2
                spacing: TvrSpacing.x2

                Item { Layout.fillWidth: true }
                Button {
                    objectName: "app-update-secondary-action"
                    visible: dialog.controller.secondaryLabel !== ""
                    text: dialog.controller.secondaryLabel
                    flat: true
                    onClicked: dialog.controller.triggerSecondary()
                }
                Button {
                    id: primary
                    objectName: dialog.controller.primaryKeyed ? "app-update-primary-action" : "app-update-close-action"
                    text: dialog.controller.primaryLabel
                    enabled: dialog.controller.primaryEnabled
                    onClicked: dialog.controller.triggerPrimary()

                    readonly property bool accent: dialog.controller.primaryAccent
                    readonly property bool dark: TvrPalette.dark

                    // Disabled while it downloads: the palette's disabled look, its
                    // progress text legible, rather than the whole button faded.
                    opacity: 1
                    background: Rectangle {
                        implicitWidth: 96
                        implicitHeight: 40
                        radius: 10
                        color: !primary.enabled ? TvrPalette.disabledBackground
                               : !primary.accent ? (primary.down ? TvrPalette.surfaceHover : TvrPalette.surfaceMuted)
                               : primary.dark ? TvrPalette.accentSoft
                               : TvrPalette.accentStrong
                        border.width: primary.enabled && primary.accent && primary.dark ? 1 : 0
                        border.color: TvrPalette.accentBorder
                    }
                    contentItem: Text {
                        objectName: "app-update-primary-label"
                        text: primary.text
                        font: primary.font
                        color: !primary.enabled ? TvrPalette.disabledText
                               : !primary.accent ? TvrPalette.textPrimary
                               : primary.dark ? TvrPalette.accentText : "#FFFFFFFF"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
