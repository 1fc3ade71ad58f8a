pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// One message of the conversation: a question on the right (with the strip
// of what it went with), an answer on the left, each with its action bar.
Item {
    id: root
    required property ChatConversationController controller
    required property ChatViewModel viewModel
    required property int index
    required property string messageId
    required property bool isUser
    // A question's text (an answer's is read from the list by its Markdown).
    required property string userText
    required property string questionId
    required property bool isLoading
    required property bool isComplete
    required property bool isLiked
    required property bool isLiking
    required property bool isThinking
    required property var skillList
    required property var attachments
    required property var referenceItems
    required property var generatedAttachments
    required property var citations
    // Whether this is the conversation's last message.
    required property bool isLast
    // The screen's recommend mode; none where the list has no recommendation.
    property ChatShareSelection shareSelection: null

    readonly property bool shareSelecting: shareSelection !== null && shareSelection.isSelecting
    // The key of the question-and-answer pair this message belongs to, empty
    // without one; read again whenever the messages may change the pairs.
    readonly property string shareKey: shareSelection !== null && shareSelection.groupsRevision >= 0
                                       ? shareSelection.groupKeyAt(index) : ""
    readonly property bool shareSelected: shareSelecting && shareKey.length > 0 && shareSelection.selectedCount > 0
                                          && shareSelection.isSelected(shareKey)
    readonly property real checkboxWidth: TvrScreenUtil.spacingValue(28)

    // The part of the list on screen, in this item's coordinates.
    property real viewportY: 0
    property real viewportHeight: 1e9
    readonly property string skillLabel: {
        if (!isUser)
            return ""
        const skills = root.skillList || []
        for (let i = 0; i < skills.length; ++i) {
            const label = String(skills[i]).trim()
            if (label.length > 0)
                return label
        }
        return ""
    }
    readonly property var chips: isUser ? chipsFor(referenceItems, attachments) : []
    readonly property bool showsActionBar: isUser ? userText.trim().length > 0 : isComplete
    readonly property bool canRegenerate: !isUser && isComplete && isLast && !viewModel.isGenerating
    readonly property real windowWidth: TvrAdaptive.width
    readonly property real maxBubbleWidth: Math.min(isUser ? 580 : 760,
                                                    Math.max(220, windowWidth * (isUser ? 0.78 : 0.92)))
    readonly property real textSize: TvrTypography.body.font.pixelSize + TvrScreenUtil.fontValue(4) - 4

    function chipsFor(references: var, files: var): var {
        return (references || files) ? controller.messageChips(messageId) : []
    }

    implicitHeight: column.implicitHeight

    // Recommend mode: whether this message's pair goes with the recommendation.
    CheckBox {
        id: shareCheckbox
        objectName: "chat-share-checkbox-" + root.messageId
        visible: root.shareSelecting
        width: root.checkboxWidth
        height: root.checkboxWidth
        padding: 0
        y: bubble.y + Math.max(0, (Math.min(bubble.height, 60) - height) / 2)
        // The selection decides the mark; a click only asks for the change.
        checkable: false
        checked: root.shareSelected
        enabled: root.shareKey.length > 0
        Accessible.name: root.isUser ? "选择问题" : "选择回答"
        onClicked: root.shareSelection.toggle(root.shareKey)
        indicator: Rectangle {
            x: (shareCheckbox.width - width) / 2
            y: (shareCheckbox.height - height) / 2
            width: 18
            height: 18
            radius: 5
            color: shareCheckbox.checked ? "#D97757" : TvrPalette.surface
            border.width: shareCheckbox.checked ? 0 : 1.5
            border.color: TvrPalette.textTertiary
            opacity: shareCheckbox.enabled ? 1 : 0.38
            TvrIcon {
                anchors.centerIn: parent
                visible: shareCheckbox.checked
                glyph: "\ue5ca" // check
                size: 14
                color: "#FFFFFF"
            }
        }
    }

    Column {
        id: column
        x: root.shareSelecting ? root.checkboxWidth : 0
        width: root.width - x
        spacing: 6

        MessageCitationStrip {
            objectName: "chat-reference-context-strip-" + root.messageId
            visible: root.isUser && root.chips.length > 0
            width: parent.width
            chips: root.chips
        }

        Rectangle {
            id: bubble
            objectName: "chat-message-" + root.messageId
            readonly property real padding: 14
            x: root.isUser ? parent.width - width : 0
            readonly property real widthLimit: Math.min(root.maxBubbleWidth, column.width)
            width: root.isUser ? Math.min(widthLimit, Math.ceil(questionMeasure.implicitWidth) + 2 * padding + 1)
                               : widthLimit
            height: (root.isUser ? questionText.height : answer.height) + 2 * padding
            radius: 16
            color: root.shareSelected ? TvrPalette.accentSoftStrong
                                      : root.isUser ? TvrPalette.accentSoft : TvrPalette.surface
            border.width: 1
            border.color: root.shareSelected ? "#D97757"
                                             : root.isUser ? TvrPalette.accentBorder : TvrPalette.border

            // The question's natural width, unwrapped: the bubble hugs short questions.
            Text {
                id: questionMeasure
                visible: false
                text: questionText.text
                textFormat: root.skillLabel.length > 0 ? Text.RichText : Text.PlainText
                font: questionText.font
            }
            TextEdit {
                id: questionText
                visible: root.isUser
                x: bubble.padding
                y: bubble.padding
                width: bubble.width - 2 * bubble.padding
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: root.skillLabel.length > 0 ? TextEdit.RichText : TextEdit.PlainText
                // Empty for an answer, drawn by its Markdown: a hidden copy
                // would be laid out again on every streamed piece.
                text: root.skillLabel.length > 0
                      ? "<span style=\"color:#D97757;font-family:'" + TvrTypography.iconFamily + "'\">\ue65f</span> "
                        + "<span style=\"color:#D97757;font-weight:600\">" + root.escaped(root.skillLabel) + "</span>&nbsp;&nbsp;"
                        + root.escaped(root.userText).replace(/\n/g, "<br>")
                      : root.userText
                color: TvrPalette.textBody
                font: TvrTypography.font(root.textSize, TvrTypography.body.font.weight)
                Accessible.role: Accessible.StaticText
                Accessible.name: root.userText
            }
            // Answers only: a question never builds the answer's views.
            Column {
                id: answer
                x: bubble.padding
                y: bubble.padding
                width: bubble.width - 2 * bubble.padding
                Repeater {
                    model: root.isUser ? 0 : 1
                    delegate: AssistantAnswerContent {
                        width: answer.width
                        messageId: root.messageId
                        viewportY: root.viewportY - column.y - bubble.y - answer.y
                        viewportHeight: root.viewportHeight
                        messages: root.viewModel.messages
                        citations: root.citations
                        isLoading: root.isLoading
                        isThinking: root.isThinking
                        isComplete: root.isComplete
                        generatedAttachments: root.generatedAttachments
                    }
                }
            }
        }

        Row {
            objectName: root.isUser ? "chat-question-action-bar" : "chat-answer-action-bar"
            visible: root.showsActionBar
            x: root.isUser ? parent.width - width : 0
            spacing: 2

            MessageActionButton {
                objectName: "copy-" + root.messageId
                glyph: "\ue14d" // content_copy
                label: "复制"
                onActivated: root.controller.copyText(root.isUser ? root.userText
                                                              : ChatTextFormat.visibleAnswer(root.viewModel.messages.contentOf(root.messageId)))
            }
            MessageActionButton {
                objectName: "like-" + root.messageId
                visible: !root.isUser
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
                visible: !root.isUser && root.shareKey.length > 0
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
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
