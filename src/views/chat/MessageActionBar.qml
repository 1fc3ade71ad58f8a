import QtQuick
import QtQuick.Controls
import TvrTerminal

// Under a bubble: copy, and for an answer like, regenerate and "推荐". An
// answer stopped or failed before any visible text offers only regenerate.
Row {
    id: root
    required property ChatConversationController controller
    required property ChatViewModel viewModel
    required property string messageId
    required property bool isUser
    // An answer with text of its own (false for a question).
    required property bool answered
    required property string userText
    required property string questionId
    required property bool isLiked
    required property bool isLiking
    required property bool canRegenerate
    property ChatShareSelection shareSelection: null
    // The pair "推荐" starts recommend mode with; empty without one.
    property string shareKey: ""

    objectName: isUser ? "chat-question-action-bar" : "chat-answer-action-bar"
    spacing: 2

    MessageActionButton {
        objectName: "copy-" + root.messageId
        visible: root.isUser || root.answered
        glyph: "\ue14d" // content_copy
        label: "复制"
        // The whole answer, whichever of its blocks is selected.
        onActivated: root.controller.copyText(root.isUser ? root.userText
                                                      : ChatTextFormat.visibleAnswer(root.viewModel.messages.contentOf(root.messageId)))
    }
    MessageActionButton {
        objectName: "like-" + root.messageId
        visible: root.answered
        glyph: "\ue8dc" // thumb_up
        filled: root.isLiked
        label: "点赞"
        enabled: !root.isLiking && root.questionId.trim().length > 0
        onActivated: root.controller.likeAnswer(root.messageId)
    }
    MessageActionButton {
        objectName: "regenerate-answer-button"
        visible: root.canRegenerate
        glyph: "\ue5d5" // refresh
        label: "重新生成"
        onActivated: root.controller.regenerateAnswer(root.messageId)
    }
    // Starts recommend mode with this answer's pair selected.
    Button {
        id: recommend
        objectName: "share-" + root.messageId
        visible: root.answered && root.shareKey.length > 0
        width: 48
        height: 30
        padding: 0
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: "推荐"
        onClicked: root.shareSelection.begin(root.shareKey)
        background: Rectangle {
            radius: 8
            color: recommend.hovered ? TvrPalette.surfaceHover : "transparent"
        }
        contentItem: Text {
            text: "推荐"
            font: TvrTypography.font(TvrScreenUtil.fontValue(12), 600)
            color: TvrPalette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
