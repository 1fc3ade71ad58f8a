import QtQuick
import TvrTerminal

// The AI pane: a 56-px header (title, chat mode, new conversation, history,
// collapse) over the conversation body.
Rectangle {
    id: root
    required property bool showLeftBorder
    readonly property Item bodyHost: body
    required property bool hasContent
    signal newConversationRequested()
    signal conversationHistoryRequested()
    signal collapseRequested()

    objectName: "desktop-ai-rail"
    color: TvrPalette.canvas

    Rectangle {
        id: header
        objectName: "desktop-ai-rail-header"
        width: parent.width
        height: 56
        color: TvrPalette.canvas

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Text {
            id: title
            objectName: "desktop-ai-rail-title"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "对话"
            textFormat: Text.PlainText
            color: TvrTypography.pageTitle.color
            font: TvrTypography.font(17 * TvrScreenUtil.fontScale * TvrTypography.textScale,
                                     TvrTypography.pageTitle.font.weight)
        }
        ChatModeSelector {
            viewModel: ChatViewModel { services: AppServices }
            x: title.x + title.implicitWidth + 12
            anchors.verticalCenter: parent.verticalCenter
            visible: x + width < buttons.x - 8
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            DesktopRailIconButton {
                objectName: "desktop-ai-rail-new-conversation-button"
                tooltip: "新建对话"
                glyph: "\ue145" // add
                onActivated: root.newConversationRequested()
            }
            DesktopRailIconButton {
                objectName: "desktop-ai-rail-history-button"
                tooltip: "历史对话"
                glyph: "\ue889" // history
                onActivated: root.conversationHistoryRequested()
            }
            DesktopRailIconButton {
                objectName: "desktop-ai-rail-collapse-button"
                tooltip: "收起对话区"
                iconContent: DesktopSidePaneToggleIcon {
                    mirrored: true
                    expand: false
                    size: 15
                }
                onActivated: root.collapseRequested()
            }
        }
    }
    Rectangle {
        id: body
        objectName: "desktop-ai-rail-body"
        y: header.height
        width: parent.width
        height: parent.height - header.height
        color: TvrPalette.canvas

        Text {
            anchors.centerIn: parent
            visible: !root.hasContent
            text: "对话"
            textFormat: Text.PlainText
            color: TvrPalette.textTertiary
            font: TvrTypography.font(14 * TvrScreenUtil.fontScale * TvrTypography.textScale)
        }
    }
    Rectangle {
        visible: root.showLeftBorder
        width: 1
        height: parent.height
        color: TvrPalette.border
    }
}
