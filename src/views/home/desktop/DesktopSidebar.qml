pragma ComponentBehavior: Bound

import QtQuick
import TvrTerminal

// The expanded sidebar column. For now a brand row with the collapse button
// and the tab buttons; the company card, the boards and the user dock join it
// with the sidebar's own work.
Item {
    id: root
    required property DesktopNavEntryListModel entries
    required property int navIndex
    // The tab whose button shows the generating count and the recommendation dot.
    required property int workbenchTabIndex
    required property int generatingCount
    required property bool showWorkbenchDot
    signal tabRequested(int tabIndex)
    signal collapseRequested()

    objectName: "desktop-sidebar-content"
    width: 288

    Column {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: 32

            Rectangle {
                width: 28
                height: 28
                radius: 8
                anchors.verticalCenter: parent.verticalCenter
                color: TvrPalette.accent

                Image {
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    source: "qrc:/qt/qml/TvrTerminal/assets/images/logo.png"
                    sourceSize.width: 28
                    sourceSize.height: 28
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }
            DesktopSidePaneToggleButton {
                objectName: "desktop-sidebar-collapse-button"
                anchors.right: parent.right
                onActivated: root.collapseRequested()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Column {
            width: parent.width
            spacing: 4

            Repeater {
                model: root.entries
                delegate: Item {
                    id: navButton
                    required property int tabIndex
                    required property string title
                    required property string icon
                    required property string selectedIcon
                    readonly property bool selected: tabIndex === root.navIndex
                    readonly property bool isWorkbench: tabIndex === root.workbenchTabIndex
                    readonly property int count: isWorkbench ? root.generatingCount : 0
                    objectName: "desktop-nav-" + tabIndex
                    width: parent.width
                    height: 40

                    Accessible.role: Accessible.Button
                    Accessible.name: title
                    Accessible.onPressAction: root.tabRequested(tabIndex)

                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: navButton.selected ? TvrPalette.accentSoft : "transparent"
                        border.width: 1
                        border.color: navButton.selected ? Qt.rgba(0xD9 / 255, 0x77 / 255, 0x57 / 255, 0.28) : "transparent"
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: TvrPalette.brandOverlay(true, tap.pressed, hover.hovered, false)
                    }
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10

                        TvrIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: navButton.selected ? navButton.selectedIcon : navButton.icon
                            size: 18
                            color: navButton.selected ? TvrPalette.accent : TvrPalette.textSecondary
                        }
                        Text {
                            width: navButton.width - 24 - 28 - (badge.visible ? badge.width + 8 : 0)
                            anchors.verticalCenter: parent.verticalCenter
                            text: navButton.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: navButton.selected ? TvrPalette.accent : TvrPalette.textBody
                            font: TvrTypography.font(15 * TvrScreenUtil.fontScale * TvrTypography.textScale, 700)
                        }
                    }
                    Rectangle {
                        id: badge
                        objectName: "desktop-workbench-generating-badge"
                        visible: navButton.count > 0
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        height: 18
                        width: Math.max(18, countText.implicitWidth + 10)
                        radius: 9
                        color: TvrPalette.accent
                        Text {
                            id: countText
                            objectName: "desktop-workbench-generating-count"
                            anchors.centerIn: parent
                            text: navButton.count >= 100 ? "99+" : String(navButton.count)
                            color: "#FFFFFFFF"
                            font: TvrTypography.font(11, 700)
                        }
                    }
                    Rectangle {
                        visible: navButton.isWorkbench && root.showWorkbenchDot
                        width: 8
                        height: 8
                        radius: 4
                        x: 12 + 18 + 10 + 30
                        y: 6
                        color: TvrPalette.accent
                        border.width: 1
                        border.color: TvrPalette.background
                    }
                    HoverHandler {
                        id: hover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        id: tap
                        onTapped: root.tabRequested(navButton.tabIndex)
                    }
                }
            }
        }
    }
}
