import QtQuick
import TvrTerminal

// A conversation without messages: the greeting and the two mode cards; the
// card of the current mode is selected, the other switches the mode.
Item {
    id: root
    required property ChatViewModel viewModel
    readonly property bool desktop: TvrAdaptive.width >= 1024

    objectName: "chat-empty-conversation"
    implicitHeight: column.implicitHeight + column.y

    Column {
        id: column
        y: root.desktop ? 48 : 24
        width: Math.min(680, root.width)
        x: (root.width - width) / 2
        spacing: TvrSpacing.x3

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 20
            color: TvrPalette.accentSoft
            TvrIcon {
                anchors.centerIn: parent
                glyph: "\ue65f" // auto_awesome
                size: 32
                color: TvrPalette.accentText
            }
        }
        TvrText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Hi，我是塔维琳AI助手"
            textStyle: TvrTypography.panelTitle
        }
        TvrText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "请选择本次聊天模式或工作模式，开始您的董办智能工作"
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
        Item { width: 1; height: TvrSpacing.x2 }
        Row {
            id: cards
            readonly property real cardHeight: Math.max(chatCard.implicitHeight, agentCard.implicitHeight,
                                                        root.desktop ? 161 : 0)
            width: parent.width
            spacing: TvrSpacing.x3
            EmptyModeCard {
                id: chatCard
                objectName: "chat-empty-mode-chat"
                mode: ChatKinds.Chat
                width: (cards.width - cards.spacing) / 2
                height: cards.cardHeight
                selected: root.viewModel.chatMode === ChatKinds.Chat
                onActivated: root.viewModel.selectChatMode(ChatKinds.Chat)
            }
            EmptyModeCard {
                id: agentCard
                objectName: "chat-empty-mode-agent"
                mode: ChatKinds.Agent
                width: (cards.width - cards.spacing) / 2
                height: cards.cardHeight
                selected: root.viewModel.chatMode === ChatKinds.Agent
                onActivated: root.viewModel.selectChatMode(ChatKinds.Agent)
            }
        }
        TvrText {
            visible: root.desktop
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "对话中可随时通过顶部「对话」旁的模式菜单切换"
            textStyle: TvrTypography.caption
            color: TvrPalette.textTertiary
        }
    }
}
