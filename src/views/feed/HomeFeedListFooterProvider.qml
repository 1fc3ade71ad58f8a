import QtQuick
import TvrTerminal

// Hands the home feed list its footer. A 6.4 list view cannot create a footer
// component of a bound file, so this file is not bound and the footer reaches
// the provider by id.
QtObject {
    id: provider

    property FeedListSectionState section: null
    property real width: 0
    property real horizontalInset: 0

    readonly property Component component: Component {
        HomeFeedListFooter {
            width: provider.width // qmllint disable unqualified
            section: provider.section // qmllint disable unqualified
            horizontalInset: provider.horizontalInset // qmllint disable unqualified
        }
    }
}
