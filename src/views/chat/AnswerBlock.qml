pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One block of an AI answer: the shared Markdown block (selectable on its
// own; wide code and tables scroll sideways) and, on the answer's last block
// while it streams, the cursor after its text.
MarkdownBlockDelegate {
    id: block
    // The answer's state: the cursor's phase and the opening of links.
    required property StreamingAnswerMarkdownState markdownState
    required property bool isLastBlock
    // Links are opened here unless the host takes them over.
    property bool opensLinks: true

    signal linkTapped(string href)

    scrollsWideContent: true
    onLinkActivated: link => {
        block.linkTapped(link);
        if (block.opensLinks && block.markdownState)
            block.markdownState.openLink(link);
    }

    // Placed after the text, never part of it, so a blink changes its opacity
    // and nothing else.
    Rectangle {
        objectName: "chat-answer-streaming-cursor-mark"
        visible: block.isLastBlock && block.markdownState !== null && block.markdownState.cursorOn
        readonly property real barHeight: TvrTypography.body.font.pixelSize * 1.08
        x: block.endRect.x + 1
        y: block.endRect.y + (block.endRect.height - barHeight) / 2
        width: 1.54
        height: barHeight
        radius: 0.64
        color: TvrPalette.textPrimary
        opacity: block.markdownState !== null && block.markdownState.cursorVisible ? 0.32 : 0
    }
}
