import QtQuick
import TvrTerminal

// The top of an answer bubble's body: the loading or thinking indicator, and
// the anchor of the answer's Markdown, whose blocks follow as rows of the
// message list (AnswerBlockRow), and whose end (disclaimer, attachments) is
// the answer's end row (AnswerEndRow).
Column {
    id: root
    required property string messageId
    required property StreamingAnswerMarkdownState markdownState
    required property bool isLoading
    required property bool isThinking

    readonly property bool hasSegment: markdownState !== null && markdownState.hasVisibleText

    AnswerLoading {
        visible: !root.hasSegment && root.isLoading && !root.isThinking
    }
    ThinkingLoading {
        visible: root.isThinking
    }
    // The gap between the thinking indicator and the first block.
    Item {
        visible: root.isThinking && root.hasSegment
        width: 1
        height: TvrScreenUtil.spacingValue(6)
    }
    Item {
        id: markdownSlot
        objectName: "chat-answer-markdown-" + root.messageId + "-0"
        // Its visibleText is the text the answer shows, thinking blocks
        // removed. Not copied into a property here: a streamed answer would
        // pass through a script string every frame.
        readonly property StreamingAnswerMarkdownState markdownState: root.markdownState
        visible: root.hasSegment
        width: root.width
        height: 0
        Accessible.role: Accessible.StaticText
        // Named once complete, not per streamed frame.
        Accessible.name: root.markdownState !== null && !root.markdownState.streaming ? root.markdownState.visibleText : ""
    }
}
