pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The recommend bar in its states: nothing selected, a selection, a request
// running, a narrow phone bar (buttons under the count) and a desktop pane.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController

    Component.onCompleted: TvrPalette.controller = root.themeController

    component Caption: TvrText {
        x: TvrAdaptive.horizontalPadding
        textStyle: TvrTypography.caption
        color: TvrPalette.textTertiary
    }

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            Column {
                y: 24
                width: root.width
                spacing: 12

                Caption { text: "未选择" }
                ShareSelectionBar { width: parent.width; selectedCount: 0; creating: false }
                Caption { text: "已选择" }
                ShareSelectionBar { width: parent.width; selectedCount: 2; creating: false }
                Caption { text: "推荐中" }
                ShareSelectionBar { width: parent.width; selectedCount: 2; creating: true }
                Caption { text: "窄栏（宽度不足 300）" }
                ShareSelectionBar {
                    width: 300
                    selectedCount: 1
                    creating: false
                    windowWidth: 390
                }
                Caption { text: "桌面 AI 面板" }
                ShareSelectionBar {
                    width: Math.min(root.width, 420)
                    selectedCount: 3
                    creating: false
                    inDesktopPane: true
                }
            }
        }
    }
}
