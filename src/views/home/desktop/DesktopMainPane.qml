import QtQuick
import TvrTerminal

// The main pane: the header over the current tab's page, limited to the
// maximum content width and centred at the top; an optional overlay covers
// both. The shell places the page and the overlay into the two hosts.
Rectangle {
    id: root
    // The header's title, or the feed categories in its place.
    required property string title
    required property bool showsCategories
    required property FeedCategoryListModel categories
    required property string selectedCategoryKey
    required property real maxContentWidth
    required property bool allowCollapse
    property bool showsSourceSearch: false
    readonly property Item contentHost: host
    readonly property Item overlayHost: overlay
    signal categoryChosen(string key)
    signal collapseRequested()
    signal sourceSearchRequested()

    objectName: "desktop-main-pane"
    color: TvrPalette.surfaceMuted

    Item {
        id: column
        width: Math.min(root.width, root.maxContentWidth)
        height: root.height
        x: Math.round((root.width - width) / 2)

        DesktopViewHeader {
            id: header
            width: parent.width
            title: root.title
            showsCategories: root.showsCategories
            categories: root.categories
            selectedCategoryKey: root.selectedCategoryKey
            allowCollapse: root.allowCollapse
            showsSourceSearch: root.showsSourceSearch
            onSourceSearchRequested: root.sourceSearchRequested()
            onCategoryChosen: key => root.categoryChosen(key)
            onCollapseRequested: root.collapseRequested()
        }
        Item {
            id: host
            objectName: "desktop-main-pane-content"
            y: header.height
            width: parent.width
            height: parent.height - header.height
        }
        Item {
            id: overlay
            objectName: "desktop-main-pane-overlay"
            anchors.fill: parent
        }
    }
}
