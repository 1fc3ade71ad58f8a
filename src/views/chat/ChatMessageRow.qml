import QtQuick
import TvrTerminal

// One row of the message list (ChatMessageRowModel): a question bubble, the
// head of an answer's bubble, one block of an answer, or an answer's end.
// Only the rows on screen exist, so a long answer costs what is visible.
ChatMessageRowBase {
    id: listRow

    height: topGap + content.height

    // The list reuses rows. One waiting for reuse is hidden, so neither
    // accessibility tools nor searches of the scene find its stale content;
    // a wide block scrolled sideways starts again at its left edge.
    ListView.onPooled: visible = false
    ListView.onReused: {
        visible = true
        if (rowKind === ChatMessageRowModel.AnswerBlockRow && content.item)
            (content.item as AnswerBlockRow).resetView()
    }

    Loader {
        id: content
        y: listRow.topGap
        width: listRow.width
        sourceComponent: listRow.rowKind === ChatMessageRowModel.AnswerBlockRow ? blockRow
                         : listRow.rowKind === ChatMessageRowModel.AnswerEndRow ? endRow : bubbleRow
    }

    // Not bound components: the Loader creates them in its own context.
    Component {
        id: bubbleRow
        MessageBubble {
            row: listRow // qmllint disable unqualified
        }
    }
    Component {
        id: blockRow
        AnswerBlockRow {
            row: listRow // qmllint disable unqualified
        }
    }
    Component {
        id: endRow
        AnswerEndRow {
            row: listRow // qmllint disable unqualified
        }
    }
}
