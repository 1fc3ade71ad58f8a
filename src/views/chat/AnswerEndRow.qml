import QtQuick
import TvrTerminal

// The end of an answer as a row of the message list: the disclaimer once
// complete and the generated attachments, closing the answer's bubble, then
// the answer's action bar.
Item {
    id: root
    required property ChatMessageRowBase row

    readonly property bool hasSegment: row.markdownState !== null && row.markdownState.hasVisibleText
    // An answer of its own, not one stopped or failed before any visible
    // text: the disclaimer and the actions that need an answer go with it.
    readonly property bool answered: row.showsDisclaimer && hasSegment

    height: section.height + (actions.visible ? 6 + actions.height : 0)

    AnswerBubbleSection {
        id: section
        x: root.row.contentX
        width: root.row.answerBubbleWidth
        height: body.height + root.row.bubblePadding
        roundsBottom: true
        selected: root.row.shareSelected
    }
    Column {
        id: body
        x: root.row.contentX + root.row.bubblePadding
        width: root.row.answerBubbleWidth - 2 * root.row.bubblePadding
        topPadding: disclaimer.visible || attachments.visible ? TvrScreenUtil.spacingValue(6) : 0
        spacing: TvrScreenUtil.spacingValue(6)

        TvrText {
            id: disclaimer
            objectName: "chat-answer-disclaimer"
            visible: root.answered
            width: body.width
            wrapMode: Text.Wrap
            text: "该内容由澜舟时讯塔维琳AI分析生成，仅供参考"
            textStyle: TvrTypography.caption
            color: TvrPalette.textTertiary
        }
        GeneratedAttachmentSection {
            id: attachments
            width: body.width
            attachments: root.row.generatedAttachments
        }
    }
    MessageActionBar {
        id: actions
        y: section.height + 6
        x: root.row.contentX
        visible: root.row.isComplete
        controller: root.row.controller
        viewModel: root.row.viewModel
        messageId: root.row.messageId
        isUser: false
        answered: root.answered
        userText: ""
        questionId: root.row.questionId
        isLiked: root.row.isLiked
        isLiking: root.row.isLiking
        canRegenerate: root.row.isComplete && root.row.isLast && !root.row.viewModel.isGenerating
        shareSelection: root.row.shareSelection
        shareKey: root.row.shareKey
    }
}
