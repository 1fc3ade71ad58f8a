pragma ComponentBehavior: Bound

import QtQuick
import TvrTerminal

// The 55-px sidebar rail: brand tile, expand button, one button per tab and
// the notification and profile buttons at the bottom.
Item {
    id: root
    required property DesktopNavEntryListModel entries
    required property int navIndex
    // The tab whose button shows the generating dot and the recommendation dot.
    required property int workbenchTabIndex
    required property int generatingCount
    required property bool showWorkbenchDot
    signal expandRequested()
    signal tabRequested(int tabIndex)
    signal subscriptionSettingsRequested()
    signal profileRequested()

    objectName: "desktop-collapsed-sidebar"
    width: 55

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        spacing: 10

        Rectangle {
            width: 32
            height: 32
            radius: 8
            color: TvrPalette.accent

            Image {
                anchors.centerIn: parent
                width: 16
                height: 16
                source: "qrc:/qt/qml/TvrTerminal/assets/images/logo.png"
                sourceSize.width: 32
                sourceSize.height: 32
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
        DesktopCollapsedPaneButton {
            objectName: "desktop-sidebar-expand-button"
            tooltip: "展开侧边栏"
            iconContent: DesktopSidePaneToggleIcon { expand: true }
            onActivated: root.expandRequested()
        }
        Rectangle {
            width: 32
            height: 1
            color: TvrPalette.borderSubtle
        }
        Repeater {
            model: root.entries
            delegate: DesktopCollapsedPaneButton {
                id: navButton
                required property int tabIndex
                required property string title
                required property string icon
                required property string selectedIcon
                readonly property bool isWorkbench: tabIndex === root.workbenchTabIndex
                objectName: "desktop-collapsed-nav-" + tabIndex
                tooltip: title
                glyph: selected ? selectedIcon : icon
                selected: tabIndex === root.navIndex
                onActivated: root.tabRequested(tabIndex)

                Rectangle {
                    objectName: "desktop-collapsed-workbench-generating-dot"
                    visible: navButton.isWorkbench && root.generatingCount > 0
                    width: 10
                    height: 10
                    radius: 5
                    x: parent.width - 7
                    y: -3
                    color: TvrPalette.accent
                    border.width: 1
                    border.color: TvrPalette.background
                }
                Rectangle {
                    objectName: "desktop-collapsed-workbench-recommendation-dot"
                    visible: navButton.isWorkbench && root.showWorkbenchDot
                    width: 8
                    height: 8
                    radius: 4
                    x: parent.width - 5
                    y: 12
                    color: TvrPalette.accent
                    border.width: 1
                    border.color: TvrPalette.background
                }
            }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 10

        DesktopCollapsedPaneButton {
            objectName: "desktop-collapsed-notification-button"
            tooltip: "订阅通知"
            glyph: "\ue7f5" // notifications_none
            onActivated: root.subscriptionSettingsRequested()
        }
        DesktopCollapsedPaneButton {
            objectName: "desktop-collapsed-profile-button"
            tooltip: "我的"
            glyph: "\ue7ff" // person_outline
            onActivated: root.profileRequested()
        }
    }
}
