import QtQuick
import TvrTerminal

// The body of an answer bubble: the loading or thinking indicator, the answer
// as Markdown, the disclaimer once complete, and the slot of the generated
// attachments. This file is the one place that chooses the Markdown renderer.
Column {
    id: root
    required property string messageId
    // The raw answer (thinking blocks and citation markers included) and its sources.
    required property string answerText
    required property var citations
    required property bool isLoading
    required property bool isThinking
    required property bool isComplete
    required property var generatedAttachments
    // The part of the list on screen, in this item's coordinates: only the
    // answer's rows inside it are built.
    property real viewportY: 0
    property real viewportHeight: 1e9

    // The answer as the reader sees it, thinking blocks removed; updated at
    // most once per frame while it streams.
    readonly property string visibleAnswer: answerMarkdown.markdownState.visibleText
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
        // The text the answer shows, thinking blocks removed.
        readonly property string markdown: root.visibleAnswer
        visible: root.hasSegment
        width: root.width
        height: visible ? answerMarkdown.implicitHeight : 0

        StreamingAnswerMarkdown {
            id: answerMarkdown
            width: parent.width
            height: implicitHeight
            text: root.answerText
            citations: root.citations
            streaming: root.streaming
            viewportY: root.viewportY - markdownSlot.y
            viewportHeight: root.viewportHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: root.visibleAnswer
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
