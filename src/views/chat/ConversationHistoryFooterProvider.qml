import QtQuick
import TvrTerminal

// Hands the history list its footer. A 6.4 list view cannot create a footer
// component of a bound file, so the component is declared here, in a file that
// is not, and needs nothing from outside: its state is bound onto the footer
// the list made.
QtObject {
    id: provider

    required property ListView view
    property bool loadingMore: false
    property bool hasMore: false

    readonly property Component component: Component {
        ConversationHistoryFooter {
            width: ListView.view !== null ? ListView.view.width : 0
            loadingMore: false
            hasMore: false
        }
    }

    readonly property list<QtObject> footerBindings: [
        Binding {
            target: provider.view.footerItem
            property: "loadingMore"
            value: provider.loadingMore
        },
        Binding {
            target: provider.view.footerItem
            property: "hasMore"
            value: provider.hasMore
        }
    ]
}
