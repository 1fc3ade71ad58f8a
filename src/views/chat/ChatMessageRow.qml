import QtQuick
import TvrTerminal

// One row of the message list (ChatMessageRowModel): a question bubble, the
// head of an answer's bubble, one block of an answer, or an answer's end.
// Only the rows on screen exist, so a long answer costs what is visible.
ChatMessageRowBase {
    id: listRow

    height: topGap + content.height
    viewportY: ListView.view ? ListView.view.contentY - y : 0
    viewportHeight: ListView.view ? ListView.view.height : 1e9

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

        // The file of the row's kind, given the row; a reused row of another
        // kind loads anew, one of the same kind keeps its item.
        property string loadedFile
        function load() {
            let file
            switch (listRow.rowKind) {
            case ChatMessageRowModel.AnswerBlockRow:
                file = "AnswerBlockRow.qml"
                break
            case ChatMessageRowModel.AnswerEndRow:
                file = "AnswerEndRow.qml"
                break
            default:
                file = "MessageBubble.qml"
            }
            if (file === loadedFile)
                return
            loadedFile = file
            setSource(Qt.resolvedUrl(file), { row: listRow })
        }
    }
    onRowKindChanged: content.load()
    Component.onCompleted: content.load()
}
