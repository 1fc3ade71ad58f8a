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
            id: footer
            readonly property HomeFeedListFooterProvider source: provider /* a 6.4 list view cannot make bound headers or footers */ // qmllint disable unqualified
            width: footer.source.width
            section: footer.source.section
            horizontalInset: footer.source.horizontalInset
        }
    }
}
