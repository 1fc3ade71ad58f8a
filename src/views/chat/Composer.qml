import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import TvrTerminal

// The bottom of the conversation screen: the staged chips, then the card with
// the question input and its toolbar (file button, mode selector on narrow
// windows, skill selector, send / stop).
Rectangle {
    id: root
    required property ChatConversationController controller
    required property ChatViewModel viewModel
    property bool inDesktopPane: false
    readonly property bool wide: TvrAdaptive.width >= 1024
    readonly property real sideMargin: inDesktopPane ? TvrScreenUtil.spacingValue(16) : TvrAdaptive.horizontalPadding
    readonly property ChatQuestionInput questionInput: input

    signal materialSelectionRequested(string agentKey)

    objectName: "chat-composer-section"
    color: TvrPalette.background
    implicitHeight: content.implicitHeight + TvrSpacing.x2 + TvrSpacing.x3

    function pickFiles() {
        if (viewModel.isGenerating || viewModel.isUploading)
            return
        fileDialog.open()
    }

    FileDialog {
        id: fileDialog
        fileMode: FileDialog.OpenFiles
        nameFilters: ["文档 (*.pdf *.txt *.md *.doc *.docx *.csv *.ppt *.pptx *.xls *.xlsx *.htm *.html *.wps)"]
        onAccepted: root.controller.uploadFiles(selectedFiles)
    }

    Column {
        id: content
        y: TvrSpacing.x2
        width: root.inDesktopPane ? root.width - 2 * root.sideMargin
                                  : Math.min(820, root.width - 2 * root.sideMargin)
        x: (root.width - width) / 2
        spacing: TvrSpacing.x2

        PendingCitationSection {
            width: parent.width
            controller: root.controller
        }

        Rectangle {
            id: card
            objectName: "chat-composer-card"
            width: parent.width
            height: cardColumn.implicitHeight + 2 * TvrSpacing.x3
            radius: 12
            color: TvrPalette.surface
            border.width: 1
            border.color: TvrPalette.border

            Column {
                id: cardColumn
                x: TvrSpacing.x3
                y: TvrSpacing.x3
                width: card.width - 2 * TvrSpacing.x3
                spacing: TvrSpacing.x2

                ChatQuestionInput {
                    id: input
                    width: parent.width
                    textModel: root.controller.textModel
                    agentLabel: root.viewModel.selectedChatAgentLabel
                    wide: root.wide
                    uploading: root.viewModel.isUploading
                    canSubmit: root.controller.canSubmit
                    onSubmitRequested: root.controller.submit()
                }

                Item {
                    objectName: root.wide ? "chat-composer-desktop-toolbar" : "chat-composer-mobile-toolbar"
                    width: parent.width
                    height: Math.max(sendButton.height, toolbarRow.implicitHeight)

                    Row {
                        id: toolbarRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: TvrSpacing.x2

                        Item {
                            width: fileButton.width
                            height: fileButton.height
                            anchors.verticalCenter: parent.verticalCenter
                            ComposerActionButton {
                                id: fileButton
                                objectName: "chat-file-button"
                                size: root.wide ? 34 : 28
                                borderRadius: 8
                                glyph: "\ue226" // attach_file
                                label: root.viewModel.isUploading ? "上传中" : "上传附件\n支持上传 PDF、Word、Excel、HTML 等文件"
                                enabled: !root.viewModel.isGenerating && !root.viewModel.isUploading
                                iconComponent: root.viewModel.isUploading ? uploadRing : null
                                onActivated: root.pickFiles()
                            }
                            Rectangle {
                                objectName: "chat-file-button-attachment-dot"
                                visible: root.controller.hasAttachmentChips
                                x: fileButton.width - width + 1
                                y: -2
                                width: 10
                                height: 10
                                radius: 5
                                color: "#E7862A"
                                border.width: 1.5
                                border.color: TvrPalette.surface
                            }
                            Component {
                                id: uploadRing
                                CircularProgress { size: 12; strokeWidth: 1.8; color: TvrPalette.accentText }
                            }
                        }
                        ChatModeSelector {
                            visible: !root.wide
                            anchors.verticalCenter: parent.verticalCenter
                            viewModel: root.viewModel
                        }
                        ChatAgentSelector {
                            anchors.verticalCenter: parent.verticalCenter
                            viewModel: root.viewModel
                            onMaterialSelectionRequested: key => root.materialSelectionRequested(key)
                        }
                    }
                    ComposerActionButton {
                        id: sendButton
                        objectName: "chat-send-button"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        size: 36
                        borderRadius: 12
                        backgroundColor: TvrPalette.accent
                        foregroundColor: "white"
                        glyph: root.viewModel.isGenerating ? "\ue047" : "\ue5d8" // stop, arrow_upward
                        iconSize: root.viewModel.isGenerating ? 20 : 17
                        label: root.viewModel.isGenerating ? "停止生成" : "发送"
                        enabled: root.controller.canSubmit
                        onActivated: if (root.controller.canSubmit) root.controller.submit()
                    }
                }
            }
        }
    }
}
