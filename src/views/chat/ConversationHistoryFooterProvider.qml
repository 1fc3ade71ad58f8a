import QtQuick
import TvrTerminal

// Hands the history list its footer. A 6.4 list view cannot create a footer
// component of a bound file, so this file is not bound and the footer reaches
// the provider by id.
QtObject {
    id: provider

    property real width: 0
    property bool loadingMore: false
    property bool hasMore: false

    readonly property Component component: Component {
        ConversationHistoryFooter {
            width: provider.width // qmllint disable unqualified
            loadingMore: provider.loadingMore // qmllint disable unqualified
            hasMore: provider.hasMore // qmllint disable unqualified
        }
    }
}
