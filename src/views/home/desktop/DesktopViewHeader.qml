pragma ComponentBehavior: Bound

import QtQuick
import TvrTerminal

// The main pane header. For now the collapse button, the feed categories as
// pills on the feed tab and the tab title elsewhere; the clock, the source
// search and the full category selector come with the header's own work.
Rectangle {
    id: root
    required property string title
    // The feed categories as pills in place of the title.
    required property bool showsCategories
    required property FeedCategoryListModel categories
    required property string selectedCategoryKey
    required property bool allowCollapse
    signal categoryChosen(string key)
    signal collapseRequested()

    objectName: "desktop-view-header"
    height: 56
    color: TvrPalette.surfaceMuted

    Row {
        x: 20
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
            font: TvrTypography.font(17 * TvrScreenUtil.fontScale * TvrTypography.textScale,
                                     TvrTypography.pageTitle.font.weight)
        }
        Row {
            objectName: "desktop-home-view-selector"
            visible: root.showsCategories
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Repeater {
                model: root.showsCategories ? root.categories : null
                delegate: TvrPillTab {
                    required property string key
                    required label
                    objectName: "desktop-home-" + key + "-option"
                    selected: key === root.selectedCategoryKey
                    onTapped: root.categoryChosen(key)
                }
            }
        }
    }
}
