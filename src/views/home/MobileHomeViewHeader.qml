import QtQuick
import TvrTerminal

// The row above the mobile home feed: the feed category selector in compact
// form across the full width. With no tabs the row takes no space.
Item {
    id: root
    required property FeedCategoryListModel tabs
    required property string selectedKey
    property real horizontalInset: TvrScreenUtil.spacingValue(14)
    signal categorySelected(string key)

    readonly property real verticalPadding: TvrScreenUtil.spacingValue(8)

    objectName: "mobile-home-view-header"
    implicitHeight: selector.hasTabs ? selector.implicitHeight + 2 * verticalPadding : 0
    height: implicitHeight
    clip: true

    DesktopHomeViewSelector {
        id: selector
        x: root.horizontalInset
        y: root.verticalPadding
        width: Math.max(0, root.width - 2 * root.horizontalInset)
        height: implicitHeight
        tabs: root.tabs
        selectedKey: root.selectedKey
        compact: true
        viewKey: "mobile-home-view-selector"
        onTabSelected: key => root.categorySelected(key)
    }
}
