pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The main pane header: the collapse button (split layout only); on the feed
// tab the category selector and, when 282 (scaled) remain beside it, the
// live clock at the row's end; on the other tabs the tab's title, and on the
// knowledge tab the source search button.
Rectangle {
    id: root
    required property string title
    // The feed categories in place of the title.
    required property bool showsCategories
    required property FeedCategoryListModel categories
    required property string selectedCategoryKey
    required property bool allowCollapse
    property bool showsSourceSearch: false
    signal categoryChosen(string key)
    signal collapseRequested()
    signal sourceSearchRequested()

    readonly property real sidePadding: 20
    // What the row leaves for the clock, after the leading parts.
    readonly property real clockRoom: Math.max(0, width - leading.x - leading.width - 12)
    readonly property bool showsClock: showsCategories
                                       && DesktopLayoutRules.headerShowsClock(clockRoom, TvrScreenUtil.spacingScale)

    objectName: "desktop-view-header"
    height: 56
    color: TvrPalette.surfaceMuted

    Row {
        id: leading
        x: root.sidePadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        DesktopRailIconButton {
            objectName: "desktop-main-pane-collapse-button"
            visible: root.allowCollapse
            anchors.verticalCenter: parent.verticalCenter
            tooltip: "收起主展示区"
            iconContent: DesktopMainPaneToggleIcon { maximize: false; color: TvrPalette.textBody }
            onActivated: root.collapseRequested()
        }
        Text {
            objectName: "desktop-view-title"
            visible: !root.showsCategories
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            color: TvrTypography.pageTitle.color
            font: TvrTypography.font(TvrScreenUtil.fontValue(17) * TvrTypography.textScale,
                                     TvrTypography.pageTitle.font.weight)
        }
        DesktopHomeViewSelector {
            id: selector
            visible: root.showsCategories && selector.hasTabs
            anchors.verticalCenter: parent.verticalCenter
            tabs: root.categories
            selectedKey: root.selectedCategoryKey
            onTabSelected: key => root.categoryChosen(key)
        }
    }

    // Created anew whenever it returns, so it shows the time of its return
    // (a 6.4 Loader cannot create components of a bound file: a repeater of at most one).
    Repeater {
        objectName: root.showsCategories && !root.showsClock ? "desktop-live-clock-hidden" : "desktop-live-clock-loader"
        model: root.showsClock ? 1 : 0
        delegate: DesktopLiveClock {
            anchors.right: root.right
            anchors.rightMargin: root.sidePadding - 12
            anchors.verticalCenter: root.verticalCenter
            availableWidth: root.clockRoom
            trailingGap: 12
        }
    }

    DesktopRailIconButton {
        objectName: "desktop-source-search"
        visible: root.showsSourceSearch && !root.showsCategories
        anchors.right: parent.right
        anchors.rightMargin: root.sidePadding
        anchors.verticalCenter: parent.verticalCenter
        tooltip: "搜索新来源"
        glyph: "\ue8b6" // search
        onActivated: root.sourceSearchRequested()
    }
}
