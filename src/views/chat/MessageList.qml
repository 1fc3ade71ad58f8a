pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The messages of the open conversation as a virtualised list, an answer's
// blocks each a row of their own (ChatMessageRowModel), so only what is on
// screen is built however long an answer grows; an empty conversation shows
// the mode cards instead. The list follows its end while the user stays
// within 24 px of it.
ListView {
    id: root
    required property ChatConversationController controller
    required property ChatViewModel viewModel
    // The screen's recommend mode, handed to every bubble.
    property ChatShareSelection shareSelection: null
    // Follows new content at the end; a drag away from the end stops it.
    property bool followingBottom: true
    readonly property real distanceToEnd: Math.max(0, originY + contentHeight + bottomMargin - (contentY + height))

    objectName: "chat-message-list"
    readonly property ChatMessageRowModel rows: ChatMessageRowModel {
        messages: root.viewModel.messages
    }
    // The list lets go of the rows before they are reset (another
    // conversation) and takes them again after. Qt 6.4's list cancels the row
    // it is still making ahead of its view (between frames; late on a loaded
    // machine) by that row's index after the reset, and refuses with a warning
    // when the reset left fewer rows (a new conversation has none); let go
    // first, it cancels the row while the row is still there.
    property bool holdsRows: true
    model: root.holdsRows ? root.rows : null
    Connections {
        target: root.rows as QtObject
        function onModelAboutToBeReset() {
            root.holdsRows = false
        }
        function onModelReset() {
            root.holdsRows = true
        }
    }
    // The rows that start a message carry the gap between messages.
    spacing: 0
    topMargin: TvrScreenUtil.spacingValue(18)
    bottomMargin: TvrScreenUtil.spacingValue(20)
    leftMargin: TvrAdaptive.horizontalPadding
    rightMargin: TvrAdaptive.horizontalPadding
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    // No current row. By default the first row is current: it stays built
    // wherever the list is, and every layout sends an empty highlight after
    // it, whose animations ask for a frame of their own while an answer streams.
    currentIndex: -1
    ScrollBar.vertical: ScrollBar {
        id: scrollBar
        policy: ScrollBar.AsNeeded
    }

    header: headerProvider.component
    MessageListHeaderProvider {
        id: headerProvider
    }
    Binding {
        target: root.headerItem
        property: "viewModel"
        value: root.viewModel
    }

    delegate: ChatMessageRow {
        width: root.width - root.leftMargin - root.rightMargin
        controller: root.controller
        viewModel: root.viewModel
        shareSelection: root.shareSelection
    }

    // Decided by the user's own moves only (drag, flick, wheel, scroll bar):
    // rows built after a move can lengthen the list, and that must not turn
    // a move that reached the end into one that left it.
    function updateFollowing() {
        followingBottom = distanceToEnd <= 24
    }
    onDraggingChanged: if (dragging) scrollAnimation.stop()
    onContentYChanged: if (moving || scrollBar.pressed) updateFollowing()

    NumberAnimation {
        id: scrollAnimation
        objectName: "chat-message-list-glide"
        target: root
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
        // Rows laid out during the glide may have grown the end: land on it.
        onFinished: if (root.followingBottom) root.scrollToBottom(false)
    }

    // The end is found by the last row itself, never by contentY arithmetic on
    // originY and contentHeight: those hold estimates for the rows not built,
    // which change whenever rows are built or dropped, so chasing them moves
    // the list every frame without ever reaching its end.
    // The contentY that shows the last row and the bottom margin below it;
    // NaN while the last row is not built. A whole pixel: the list rounds a
    // position between pixels itself after every change of its content's
    // height, and that costs a frame.
    function endContentY(): real {
        const last = itemAtIndex(count - 1)
        if (!last)
            return NaN
        // A list shorter than the view keeps its rows at the top.
        return Math.max(originY - topMargin, Math.floor(last.y + last.height + bottomMargin - height))
    }
    function jumpToEnd() {
        // Rows pushed out below by a row that grew, or inserted there (a
        // streamed frame's new blocks), are walked down to, each built as it
        // comes into view: a jump to a row not built drops and rebuilds every
        // row in view, a long streamed table or code block too. The end of the
        // last row built goes just inside the view, so the next one is in view
        // (one that starts on the view's edge is left for later); a long way
        // is jumped.
        for (let step = 0; step < 8 && !itemAtIndex(count - 1); ++step) {
            let row = count - 2
            while (row > count - 10 && row >= 0 && !itemAtIndex(row))
                --row
            const built = row >= 0 ? itemAtIndex(row) : null
            if (!built || built.y + built.height - height + 1 <= contentY)
                break
            contentY = built.y + built.height - height + 1
        }
        positionViewAtIndex(count - 1, ListView.End)
        const target = endContentY()
        if (!isNaN(target) && contentY !== target)
            contentY = target
    }
    // Scrolls to the end: a jump, or a 220 ms glide when `animated`. At the
    // end already, nothing moves, so a list at rest schedules no frame.
    function scrollToBottom(animated: bool) {
        if (count === 0)
            return
        // Rows that grew since the last frame are placed first: a glide aimed
        // at their old places would end in a jump.
        forceLayout()
        const target = endContentY()
        // A glide already on its way there goes on at its own pace.
        if (animated && scrollAnimation.running && Math.abs(scrollAnimation.to - target) < 0.5)
            return
        scrollAnimation.stop()
        if (contentY === target)
            return
        // A long way, or to a row not built yet, is jumped: the rows in
        // between are not worth laying out for a glide.
        if (!animated || isNaN(target) || Math.abs(target - contentY) > height) {
            jumpToEnd()
            return
        }
        // The answer's text is never left to a glide: its last block is shown
        // at once (text that ended a stream lands with the answer complete),
        // and only what grows below it, the answer's end, glides in.
        const end = itemAtIndex(count - 1) as ChatMessageRowBase
        const lastBlock = end && end.rowKind === ChatMessageRowModel.AnswerEndRow ? itemAtIndex(count - 2) : null
        if (lastBlock)
            contentY = Math.min(target, Math.max(contentY, lastBlock.y + lastBlock.height - height))
        if (Math.abs(contentY - target) < 0.5)
            return
        scrollAnimation.from = contentY
        scrollAnimation.to = target
        scrollAnimation.start()
    }
    function scrollToBottomIfFollowing(animated: bool) {
        if (followingBottom)
            scrollToBottom(animated)
    }

    // Rows that grow during a glide (the sources reaching an answer's blocks a
    // frame after its end) move its end: the glide is aimed again.
    onContentHeightChanged: if (!dragging && !flicking) followEndLater.restart()
    onCountChanged: {
        // Rows kept for reuse are let go once the conversation is left, not
        // held for one that may never come.
        if (count === 0 && reuseItems) {
            reuseItems = false
            reuseItems = true
        }
        followEndLater.restart()
    }
    Timer {
        id: followEndLater
        interval: 0
        onTriggered: root.followEnd()
    }
    // A streamed frame's blocks are laid out and followed at once, before the
    // frame that shows them, so that frame has nothing left to place: followed
    // later, or laid out in the frame, every streamed frame would be drawn
    // twice, once with the new text and once scrolled to it.
    Connections {
        target: root.rows
        function onAnswerBlocksUpdated() {
            if (!root.followingBottom || !root.viewModel.isGenerating || root.dragging || root.flicking
                    || scrollAnimation.running)
                return
            // Rows the follow brings into view are laid out in turn.
            for (let pass = 0; pass < 3; ++pass) {
                root.forceLayout()
                const grew = root.layOutEnd()
                const from = root.contentY
                root.scrollToBottom(false)
                if (!grew && root.contentY === from)
                    break
            }
        }
    }
    // Lays out now the rows from the end up to the view's top, whose parts
    // (a code block's chunks, a table's rows) would otherwise take their
    // heights in the frame. Returns whether any row's height changed.
    function layOutEnd(): bool {
        let grew = false
        for (let row = count - 1; row >= 0; --row) {
            const item = itemAtIndex(row)
            if (!item)
                continue
            grew = ItemLayout.layOutNow(item) || grew
            if (item.y + item.height <= contentY)
                break
        }
        return grew
    }
    function followEnd() {
        scrollToBottomIfFollowing(!viewModel.isGenerating)
    }
}
