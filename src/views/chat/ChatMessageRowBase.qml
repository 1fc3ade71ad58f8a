import QtQuick
import TvrTerminal

// The roles and flags of one row of the message list (ChatMessageRowModel),
// apart from what draws them: the row kinds (MessageBubble, AnswerBlockRow,
// AnswerEndRow) read them here, and ChatMessageRow picks among them.
Item {
    required property int index
    required property int rowKind
    required property int messageIndex
    required property string messageId
    required property bool isUser
    required property string userText
    required property string questionId
    required property bool isLoading
    required property bool isComplete
    required property bool showsDisclaimer
    required property bool isLiked
    required property bool isLiking
    required property bool isThinking
    required property var skillList
    required property var attachments
    required property var referenceItems
    required property var generatedAttachments // chatGeneratedAttachment values
    required property var citations // chatCitation values
    // The answer's blocks and cursor; none for a question.
    required property StreamingAnswerMarkdownState markdownState
    required property int blockIndex
    required property bool isLastBlock
    required property int blockKind
    required property int headingLevel
    required property int listDepth
    required property string listMarker
    required property int quoteDepth
    required property string richText
    required property string plainText
    required property var tableRows

    // The part of the list on screen, in this row's coordinates.
    property real viewportY: 0
    property real viewportHeight: 1e9

    required property ChatConversationController controller
    required property ChatViewModel viewModel
    // The screen's recommend mode; none where the list has no recommendation.
    property ChatShareSelection shareSelection: null

    readonly property bool isLast: messageIndex === viewModel.messages.count - 1
    readonly property bool shareSelecting: shareSelection !== null && shareSelection.isSelecting
    // The key of the question-and-answer pair this message belongs to, empty
    // without one; read again whenever the messages may change the pairs.
    readonly property string shareKey: shareSelection !== null && shareSelection.groupsRevision >= 0
                                       ? shareSelection.groupKeyAt(messageIndex) : ""
    readonly property bool shareSelected: shareSelecting && shareKey.length > 0 && shareSelection.selectedCount > 0
                                          && shareSelection.isSelected(shareKey)
    readonly property real checkboxWidth: TvrScreenUtil.spacingValue(28)
    // Where an answer's bubble lies in the row: right of the checkbox in
    // recommend mode, as wide as an answer's bubble may be.
    readonly property real contentX: shareSelecting ? checkboxWidth : 0
    readonly property real answerBubbleWidth: Math.min(Math.min(760, Math.max(220, TvrAdaptive.width * 0.92)),
                                                       width - contentX)
    readonly property real bubblePadding: 14
    // The gap between messages; the rows of one answer join up.
    readonly property real topGap: rowKind === ChatMessageRowModel.MessageRow && messageIndex > 0
                                   ? TvrScreenUtil.spacingValue(16) : 0
}
