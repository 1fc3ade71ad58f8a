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
    model: ChatMessageRowModel {
        messages: root.viewModel.messages
    }
    // The rows that start a message carry the gap between messages.
    spacing: 0
    topMargin: TvrScreenUtil.spacingValue(18)
    bottomMargin: TvrScreenUtil.spacingValue(20)
    leftMargin: TvrAdaptive.horizontalPadding
    rightMargin: TvrAdaptive.horizontalPadding
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    ScrollBar.vertical: ScrollBar {
        id: scrollBar
        policy: ScrollBar.AsNeeded
    }

    // A 6.4 ListView cannot create the components of a bound file, so this
    // file is not bound and the header and delegate reach the list by id.
    header: Item {
        width: root.width - root.leftMargin - root.rightMargin // qmllint disable unqualified
        height: root.count === 0 ? empty.implicitHeight : 0 // qmllint disable unqualified
        visible: root.count === 0 // qmllint disable unqualified
        EmptyConversation {
            id: empty
            width: parent.width
            viewModel: root.viewModel // qmllint disable unqualified
        }
    }

    delegate: ChatMessageRow {
        width: root.width - root.leftMargin - root.rightMargin // qmllint disable unqualified
        controller: root.controller // qmllint disable unqualified
        viewModel: root.viewModel // qmllint disable unqualified
        shareSelection: root.shareSelection // qmllint disable unqualified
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
        target: root
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
        // Delegates laid out during the glide can move the list's origin, so
        // the glide's target may be stale by its end: land on the end itself.
        onFinished: if (root.followingBottom) root.jumpToEnd()
    }

    // The last row in view, and the bottom margin below it.
    function jumpToEnd() {
        positionViewAtEnd()
        contentY = Math.max(contentY, originY + contentHeight + bottomMargin - height)
    }
    // Scrolls to the end: a jump, or a 220 ms glide when `animated`.
    function scrollToBottom(animated: bool) {
        if (count === 0)
            return
        scrollAnimation.stop()
        const from = contentY
        jumpToEnd()
        const target = contentY
        // A long way is jumped: the rows in between are not worth laying out for a glide.
        if (!animated || Math.abs(target - from) < 0.5 || Math.abs(target - from) > height)
            return
        contentY = from
        scrollAnimation.from = from
        scrollAnimation.to = target
        scrollAnimation.start()
    }
    function scrollToBottomIfFollowing(animated: bool) {
        if (followingBottom)
            scrollToBottom(animated)
    }

    // A running glide lands on the end itself (onFinished).
    onContentHeightChanged: if (!dragging && !flicking && !scrollAnimation.running) Qt.callLater(root.followEnd) // qmllint disable type
    onCountChanged: Qt.callLater(root.followEnd) // qmllint disable type
    function followEnd() {
        scrollToBottomIfFollowing(!viewModel.isGenerating)
    }
}
