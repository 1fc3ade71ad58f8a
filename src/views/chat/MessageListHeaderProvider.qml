import QtQuick
import TvrTerminal

// Hands the message list its header. A 6.4 list view cannot create a header
// component of a bound file, so the component is declared here, in a file that
// is not, and needs nothing from outside: the list hands the made header its
// view model.
QtObject {
    readonly property Component component: Component {
        MessageListHeader {}
    }
}
