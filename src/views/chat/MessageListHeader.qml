pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The message list's header: the mode cards while the conversation is empty,
// nothing once it has rows.
Item {
    id: header
    // Set by the list on the header it made.
    property ChatViewModel viewModel: null
    readonly property ListView view: header.ListView.view as ListView
    readonly property bool shown: header.view !== null && header.view.count === 0

    width: header.view !== null ? header.view.width - header.view.leftMargin - header.view.rightMargin : 0
    height: header.shown ? cards.implicitHeight : 0
    visible: header.shown

    Column {
        id: cards
        width: header.width
        // The cards need the view model from the start.
        Repeater {
            model: header.viewModel !== null ? 1 : 0
            EmptyConversation {
                width: cards.width
                viewModel: header.viewModel
            }
        }
    }
}
