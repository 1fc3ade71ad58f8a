import QtQuick
import TvrTerminal

// Placed around every page: a press outside the focused text field takes its
// focus away, so the on-screen keyboard closes; the field keeps its text.
Item {
    id: root
    default property alias content: body.data

    KeyboardDismisser {
        area: root
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
