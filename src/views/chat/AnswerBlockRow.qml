import QtQuick
import TvrTerminal

// One block of an answer as a row of the message list, inside its slice of
// the answer's bubble. A streamed piece changes only the answer's last block
// row; finished blocks keep their items.
Item {
    id: root
    required property ChatMessageRowBase row

    readonly property real topGap: row.blockIndex > 0 ? TvrSpacing.x3 : 0

    height: topGap + block.height

    function resetView() {
        block.resetView()
    }

    AnswerBubbleSection {
        x: root.row.contentX
        width: root.row.answerBubbleWidth
        height: root.height
        selected: root.row.shareSelected
    }
    AnswerBlock {
        id: block
        x: root.row.contentX + root.row.bubblePadding
        y: root.topGap
        width: root.row.answerBubbleWidth - 2 * root.row.bubblePadding
        index: root.row.blockIndex
        kind: root.row.blockKind
        headingLevel: root.row.headingLevel
        listDepth: root.row.listDepth
        listMarker: root.row.listMarker
        quoteDepth: root.row.quoteDepth
        richText: root.row.richText
        plainText: root.row.plainText
        tableRows: root.row.tableRows
        markdownState: root.row.markdownState
        isLastBlock: root.row.isLastBlock
        viewportY: root.row.viewportY - root.row.topGap - y
        viewportHeight: root.row.viewportHeight
    }
}
