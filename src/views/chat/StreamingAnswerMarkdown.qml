pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// An AI answer as Markdown on its own, while it streams and once it is
// complete: a row per block (AnswerBlock, as in the message list, which
// instead makes each block a row of its own list), selectable per block, with
// a blinking cursor after the last block's text while the answer streams. It
// sizes itself to its text and does not scroll; a host that scrolls it tells
// it which part of it is on screen so that only those rows are built.
Item {
    id: root
    objectName: markdownState.streaming ? "chat-answer-streaming-markdown" : "chat-answer-complete-markdown"

    // The raw answer text (thinking blocks and citation markers included),
    // or the content of message `messageId` of `messages` when those are set:
    // a streamed answer is read from its message, never copied through here.
    property string text
    property ChatMessageListModel messages: null
    property string messageId
    property bool streaming: false
    property bool showCursor: streaming
    // Sources the markers cite: chatCitation values.
    property var citations: []
    // The part on screen, in this item's coordinates; everything by default.
    property real viewportY: 0
    property real viewportHeight: 1e9
    // Links are opened here unless the host takes them over.
    property bool opensLinks: true
    readonly property StreamingAnswerMarkdownState markdownState: StreamingAnswerMarkdownState {
        text: root.text
        messages: root.messages
        messageId: root.messageId
        streaming: root.streaming
        showCursor: root.showCursor
        citations: root.citations
    }

    // Every tapped link, whoever opens it.
    signal linkTapped(string href)

    // Copies the whole answer, whatever part is selected.
    function copyAll() {
        markdownState.copyAll();
    }

    // The range whose rows are built: the viewport with a viewport's margin
    // on each side, moved only once the viewport leaves it. Rows built or
    // dropped change the answer's height, which moves the viewport in the
    // host's list; moving the range later and with slack keeps that from
    // feeding back within one layout pass.
    property real builtTop: 0
    property real builtBottom: 1e9
    function updateBuiltRange() {
        const top = viewportY
        const bottom = viewportY + viewportHeight
        const covered = top >= builtTop && bottom <= builtBottom
        if (covered && builtBottom - builtTop <= 3 * viewportHeight)
            return
        builtTop = top - viewportHeight
        builtBottom = bottom + viewportHeight
    }
    onViewportYChanged: rangeTimer.restart()
    onViewportHeightChanged: rangeTimer.restart()
    // Owned here, unlike a queued call: it cannot outlive a destroyed row.
    Timer {
        id: rangeTimer
        interval: 0
        onTriggered: root.updateBuiltRange()
    }
    Component.onCompleted: updateBuiltRange()

    implicitHeight: list.contentHeight
    implicitWidth: 360

    ListView {
        id: list
        objectName: "chat-answer-blocks"
        // As tall as its rows and never scrolled: only the rows in the host's
        // viewport exist (negative margins shrink the built range to it).
        anchors.fill: parent
        interactive: false
        // No current row: it would stay built off screen.
        currentIndex: -1
        displayMarginBeginning: -Math.max(0, root.builtTop)
        displayMarginEnd: -Math.max(0, height - root.builtBottom)
        spacing: TvrSpacing.x3
        model: root.markdownState.blocks
        delegate: AnswerBlock {
            width: list.width
            markdownState: root.markdownState
            isLastBlock: index === list.count - 1
            viewportY: root.viewportY - y + list.contentY
            viewportHeight: root.viewportHeight
            opensLinks: root.opensLinks
            onLinkTapped: href => root.linkTapped(href)
        }
    }
}
