import QtQuick
import QtQuick.Controls
import TvrTerminal

// The AI conversation: error banners, the message list (or the mode cards of
// an empty conversation), the active agent's chip and the composer, lifted
// above the on-screen keyboard. The conversation lives in the view model;
// this screen keeps only its text input, its scroll state and its own error.
Rectangle {
    id: root
    required property ChatViewModel viewModel
    property string stockCode
    // In the desktop shell's AI pane, not on the AI tab.
    property bool inDesktopPane: false
    // The host's staged chips, shown with the view model's and counted towards the limit.
    property PendingCitationListModel homeCitationItems: null
    readonly property ChatConversationController controller: conversation
    // Recommend mode: lives and ends with the screen.
    readonly property ChatShareSelection shareSelection: shareMode
    readonly property real keyboardInset: {
        const bottom = Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height / Screen.devicePixelRatio : 0
        if (bottom <= 0)
            return 0
        return Math.max(0, inDesktopPane ? bottom : bottom - 64)
    }

    // The host drops its copy of a removed reference, or all of them.
    signal pendingCitationRemoved(string chipId, string sourceKind)
    signal pendingReferencesCleared()
    // A skill needs material: its material page opens (the screen does that itself).
    signal materialSelectionRequested(string agentKey)
    // Answers were recommended: the host flags or refreshes the deliverables.
    signal workbenchRecommended()

    objectName: "ai-conversation-view"
    color: TvrPalette.background

    ChatConversationController {
        id: conversation
        viewModel: root.viewModel
        stockCode: root.stockCode
        homeCitationItems: root.homeCitationItems
        onSubmitted: {
            messageList.followingBottom = true
            messageList.scrollToBottom(true)
        }
        onReferencesCleared: root.pendingReferencesCleared()
        onCitationRemoved: (chipId, sourceKind) => root.pendingCitationRemoved(chipId, sourceKind)
        onMaterialSelectionRequested: key => root.materialSelectionRequested(key)
    }

    ChatShareSelection {
        id: shareMode
        chat: root.viewModel
        onRecommended: root.workbenchRecommended()
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.bottomMargin: root.keyboardInset
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

        // Above the list: rows scrolled out of its top or bottom still take presses.
        Column {
            id: banners
            z: 1
            width: parent.width
            ErrorBanner {
                objectName: "chat-local-error-banner"
                visible: conversation.localErrorMessage.length > 0
                width: parent.width
                message: conversation.localErrorMessage
                onCloseRequested: conversation.clearLocalError()
            }
            ErrorBanner {
                objectName: "chat-error-banner"
                visible: root.viewModel.hasError
                width: parent.width
                message: root.viewModel.errorMessage
                onCloseRequested: root.viewModel.clearError()
            }
        }

        MessageList {
            id: messageList
            anchors.top: banners.bottom
            anchors.bottom: bottomArea.top
            width: parent.width
            controller: conversation
            viewModel: root.viewModel
            shareSelection: shareMode
            visible: !(root.viewModel.isLoading && count === 0)
        }
        CircularProgress {
            objectName: "chat-conversation-loading"
            anchors.centerIn: messageList
            visible: root.viewModel.isLoading && messageList.count === 0
            size: 28
        }

        Column {
            id: bottomArea
            z: 1
            anchors.bottom: parent.bottom
            width: parent.width

            Item {
                visible: root.viewModel.hasActiveAgent
                width: parent.width
                height: visible ? agentChip.height + TvrSpacing.x2 : 0
                Rectangle {
                    id: agentChip
                    objectName: "active-chat-agent-chip"
                    x: TvrAdaptive.horizontalPadding
                    y: TvrSpacing.x2
                    width: agentRow.implicitWidth + 20
                    height: 30
                    radius: 15
                    color: TvrPalette.accentSoft
                    border.width: 1
                    border.color: TvrPalette.accentBorder
                    Row {
                        id: agentRow
                        anchors.centerIn: parent
                        spacing: 6
                        TvrIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue65f"; size: 14; color: TvrPalette.accentText }
                        TvrText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.viewModel.activeAgentName
                            textStyle: TvrTypography.bodyStrong
                            color: TvrPalette.accentText
                        }
                        TvrIcon {
                            objectName: "active-chat-agent-chip-delete"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue5cd"
                            size: 14
                            color: TvrPalette.textSecondary
                            Accessible.role: Accessible.Button
                            Accessible.name: "移除智能体"
                            TapHandler { onTapped: root.viewModel.clearAgentContext() }
                        }
                    }
                }
            }
            Item {
                objectName: "chat-share-selection-bar-slot"
                width: parent.width
                visible: shareMode.isSelecting
                height: visible ? shareBar.implicitHeight + TvrSpacing.x2 : 0
                ShareSelectionBar {
                    id: shareBar
                    y: TvrSpacing.x2
                    width: parent.width
                    selectedCount: shareMode.selectedCount
                    creating: shareMode.isCreating
                    inDesktopPane: root.inDesktopPane
                    onSelectAllRequested: shareMode.selectAll()
                    onCancelRequested: shareMode.cancel()
                    onCreateRequested: shareMode.create()
                }
            }
            Composer {
                id: composer
                width: parent.width
                height: implicitHeight
                controller: conversation
                viewModel: root.viewModel
                inDesktopPane: root.inDesktopPane
                // A need-file skill picked in the selector.
                onMaterialSelectionRequested: key => {
                    root.materialSelectionRequested(key)
                    conversation.openMaterialSelection()
                }
            }
        }
    }
}
