import QtQuick
import TvrTerminal

// The body of an answer bubble: the loading or thinking indicator, the answer
// as Markdown, the disclaimer once complete, and the slot of the generated
// attachments. This file is the one place that chooses the Markdown renderer.
Column {
    id: root
    required property string messageId
    // The list holding the answer (thinking blocks and citation markers
    // included), read from there as it grows, and its sources.
    required property ChatMessageListModel messages
    required property var citations
    required property bool isLoading
    required property bool isThinking
    required property bool isComplete
    required property var generatedAttachments
    // The part of the list on screen, in this item's coordinates: only the
    // answer's rows inside it are built.
    property real viewportY: 0
    property real viewportHeight: 1e9

    readonly property bool hasSegment: answerMarkdown.markdownState.hasVisibleText
    readonly property bool streaming: !isComplete && !isThinking

    spacing: TvrScreenUtil.spacingValue(6)

    AnswerLoading {
        visible: !root.hasSegment && root.isLoading && !root.isThinking
    }
    ThinkingLoading {
        visible: root.isThinking
    }
    Item {
        id: markdownSlot
        objectName: "chat-answer-markdown-" + root.messageId + "-0"
        // Its visibleText is the text the answer shows, thinking blocks
        // removed. Not copied into a property here: a streamed answer would
        // pass through a script string every frame.
        readonly property StreamingAnswerMarkdownState markdownState: answerMarkdown.markdownState
        visible: root.hasSegment
        width: root.width
        height: visible ? answerMarkdown.implicitHeight : 0

        StreamingAnswerMarkdown {
            id: answerMarkdown
            width: parent.width
            height: implicitHeight
            messages: root.messages
            messageId: root.messageId
            citations: root.citations
            streaming: root.streaming
            viewportY: root.viewportY - markdownSlot.y
            viewportHeight: root.viewportHeight
            Accessible.role: Accessible.StaticText
            // Named once complete, not per streamed frame.
            Accessible.name: root.streaming ? "" : answerMarkdown.markdownState.visibleText
        }
    }
    TvrText {
        objectName: "chat-answer-disclaimer"
        visible: root.isComplete && root.hasSegment
        width: root.width
        wrapMode: Text.Wrap
        text: "该内容由澜舟时讯塔维琳AI分析生成，仅供参考"
        textStyle: TvrTypography.caption
        color: TvrPalette.textTertiary
    }
    GeneratedAttachmentSection {
        width: root.width
        attachments: root.generatedAttachments
    }
}
