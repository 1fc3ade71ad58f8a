import QtQuick
import TvrTerminal

// The body of an answer bubble: the loading or thinking indicator, the answer
// as Markdown, the disclaimer once complete, and the slot of the generated
// attachments. This file is the one place that chooses the Markdown renderer.
Column {
    id: root
    required property string messageId
    // The answer without its thinking blocks.
    required property string visibleAnswer
    // The raw answer (thinking blocks and citation markers included) and its sources.
    required property string answerText
    required property var citations
    required property bool isLoading
    required property bool isThinking
    required property bool isComplete
    required property var generatedAttachments

    readonly property bool hasSegment: visibleAnswer.trim().length > 0
    readonly property bool streaming: !isComplete && !isThinking

    spacing: TvrScreenUtil.spacingValue(6)

    AnswerLoading {
        visible: !root.hasSegment && root.isLoading && !root.isThinking
    }
    ThinkingLoading {
        visible: root.isThinking
    }
    MarkdownView {
        objectName: "chat-answer-markdown-" + root.messageId + "-0"
        visible: root.hasSegment
        width: root.width
        height: visible ? contentHeight : 0
        markdown: root.hasSegment ? root.visibleAnswer : ""
        interactive: false
        topMargin: 0
        bottomMargin: 0
        leftMargin: 0
        rightMargin: 0
        spacing: TvrSpacing.x2
        Accessible.role: Accessible.StaticText
        Accessible.name: root.visibleAnswer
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
