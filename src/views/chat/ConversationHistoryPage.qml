pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/conversations/history": the user's past conversations from the one chat
// state. The list and its loading flags live in that state and outlive the
// page, so a reopened page shows the previous list at once while the first
// page reloads. Opening an entry closes the page; load, open and delete
// failures show as toasts (the chat's error banner lies behind the page).
Page {
    id: page
    objectName: "conversation-history-page"
    required property string location

    readonly property ChatViewModel chat: ChatViewModel { services: AppServices }
    readonly property ChatConversationListModel conversations: chat.conversations
    readonly property real contentMaxWidth: page.width >= 1024 ? 1040 : (page.width >= 900 ? 920 : page.width)
    readonly property real sidePadding: TvrScreenUtil.spacingValue(16)
    // Set with the first load; until then an empty list shows the progress
    // ring, not the empty state.
    property bool firstLoadAsked: false

    readonly property ConversationHistoryViewModel controller: ConversationHistoryViewModel {
        chat: page.chat
        onCloseRequested: page.closeIfShown()
    }

    function closeIfShown() {
        if (page.StackView.view && page.StackView.index > 0 && page.StackView.view.currentItem === page)
            AppNavigation.pop()
    }

    function confirmDelete(tid: var, title: string) {
        deleteDialog.conversationId = tid
        deleteDialog.conversationTitle = title
        deleteDialog.open()
    }

    title: "历史对话"
    background: Rectangle { color: TvrPalette.background }

    // The first page once the page has been on screen for a frame; a page
    // removed before that loads nothing.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            page.firstLoadAsked = true
            page.controller.search("")
        }
    }

    header: ToolBar {
        objectName: "conversation-history-app-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                id: back
                objectName: "conversation-history-back"
                Layout.leftMargin: 4
                visible: page.StackView.index > 0
                Accessible.name: "返回"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 4 : 16
                Layout.rightMargin: 16
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
    }

    ColumnLayout {
        id: body
        objectName: "conversation-history-body"
        width: page.contentMaxWidth
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: TvrScreenUtil.spacingValue(8)
        spacing: TvrScreenUtil.spacingValue(12)

        TextField {
            id: search
            objectName: "conversation-history-search"
            Layout.fillWidth: true
            Layout.leftMargin: page.sidePadding
            Layout.rightMargin: page.sidePadding
            implicitHeight: 44
            leftPadding: 40
            rightPadding: 44
            placeholderText: "搜索历史对话"
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeySearch
            onAccepted: page.controller.search(search.text)

            TvrIcon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue8b6" // search
                size: 20
                color: TvrPalette.textTertiary
            }
            ToolButton {
                objectName: "conversation-history-search-button"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                Accessible.name: "搜索"
                ToolTip.text: "搜索"
                ToolTip.visible: hovered
                contentItem: TvrIcon { glyph: "\ue5c8"; size: 20; color: TvrPalette.textSecondary } // arrow_forward
                onClicked: page.controller.search(search.text)
            }
        }

        Item {
            id: listArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property bool empty: page.conversations.count === 0

            CircularProgress {
                objectName: "conversation-history-loading"
                anchors.centerIn: parent
                visible: listArea.empty && (page.chat.isLoadingConversations || !page.firstLoadAsked)
                size: 28
                strokeWidth: 2.5
            }

            Column {
                objectName: "conversation-history-empty"
                anchors.centerIn: parent
                visible: listArea.empty && page.firstLoadAsked && !page.chat.isLoadingConversations
                spacing: TvrScreenUtil.spacingValue(10)
                TvrIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: "\ue0cb" // chat_bubble_outline
                    size: 28
                    color: TvrPalette.textTertiary
                }
                TvrText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "暂无历史对话"
                    textStyle: TvrTypography.emptyState
                }
            }

            ListView {
                id: list
                objectName: "conversation-history-list"
                anchors.fill: parent
                visible: !listArea.empty
                clip: true
                model: page.conversations
                spacing: TvrScreenUtil.spacingValue(10)
                topMargin: TvrScreenUtil.spacingValue(4)
                bottomMargin: TvrScreenUtil.spacingValue(16)
                // Always scrollable, so a short list can still be pulled to refresh.
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragAndOvershootBounds
                ScrollBar.vertical: ScrollBar {}

                // Paging on every scroll change, near the end (the extent
                // includes the margins).
                onContentYChanged: page.controller.scrolled(list.contentY - list.originY + list.topMargin,
                                                            list.contentHeight + list.topMargin + list.bottomMargin,
                                                            list.height)

                delegate: ConversationHistoryEntry {
                    required property int index
                    x: page.sidePadding
                    width: list.width - 2 * page.sidePadding
                    onClicked: page.controller.open(index)
                    onDeleteRequested: page.confirmDelete(tid, title)
                }

                footer: footerProvider.component

                ConversationHistoryFooterProvider {
                    id: footerProvider
                    view: list
                    loadingMore: page.chat.isLoadingMoreConversations
                    hasMore: page.chat.hasMoreConversations
                }
            }

            PullToRefresh {
                anchors.fill: list
                visible: list.visible
                flickable: list
                busy: page.chat.isLoadingConversations
                onRefreshRequested: page.controller.search(search.text)
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "conversation-delete-dialog"
        property var conversationId: -1
        property string conversationTitle

        anchors.centerIn: parent
        width: Math.min(360, page.width - 2 * TvrSpacing.x4)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: TvrSpacing.x5
        title: "删除历史对话"

        contentItem: TvrText {
            objectName: "conversation-delete-text"
            text: "确定删除“" + deleteDialog.conversationTitle + "”吗？"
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
                    objectName: "conversation-delete-cancel"
                    text: "取消"
                    flat: true
                    onClicked: deleteDialog.close()
                }
                Button {
                    id: confirm
                    objectName: "conversation-delete-confirm"
                    text: "删除"
                    highlighted: true
                    onClicked: {
                        const tid = deleteDialog.conversationId
                        deleteDialog.close()
                        page.controller.remove(tid)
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
}
