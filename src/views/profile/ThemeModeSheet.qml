pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "主题模式": a bottom sheet with the three modes. A choice closes the sheet
// and changes the theme with the reveal starting where the option was pressed.
Drawer {
    id: sheet
    objectName: "theme-mode-sheet"
    property ThemeModeController themeController: null
    // Where the pointer went down on an option, in window coordinates.
    property var tapOrigin: undefined

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * TvrSpacing.x5, parent ? parent.height * 0.9 : 480)
    modal: true
    dim: true
    background: Rectangle {
        color: TvrPalette.surface
        radius: 20
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            color: TvrPalette.surface
        }
    }

    function select(mode: int, option: Item) {
        const controller = sheet.themeController
        if (!controller || controller.themeMode === mode) {
            sheet.close()
            return
        }
        const origin = sheet.tapOrigin !== undefined ? sheet.tapOrigin
                                                     : option.mapToItem(null, option.width / 2, option.height / 2)
        sheet.tapOrigin = undefined
        controller.selectThemeMode(mode, origin, function () { sheet.close() })
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TvrSpacing.x5
        anchors.topMargin: TvrSpacing.x3
        spacing: TvrSpacing.x3

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 36
            height: 4
            radius: 2
            color: TvrPalette.border
        }
        TvrText {
            Layout.fillWidth: true
            text: "主题模式"
            textStyle: TvrTypography.panelTitle
        }
        TvrText {
            Layout.fillWidth: true
            text: "选择应用界面的显示方式"
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
            wrapMode: Text.Wrap
        }
        Repeater {
            model: [
                { mode: ThemeModeController.System, key: "system", title: "跟随系统", description: "自动匹配设备当前的外观设置" },
                { mode: ThemeModeController.Light, key: "light", title: "浅色模式", description: "始终使用明亮的浅色界面" },
                { mode: ThemeModeController.Dark, key: "dark", title: "深色模式", description: "始终使用低亮度的深色界面" }
            ]
            delegate: AbstractButton {
                id: option
                required property var modelData
                readonly property bool current: sheet.themeController !== null
                                                && sheet.themeController.themeMode === option.modelData.mode
                objectName: "theme-mode-" + option.modelData.key
                Layout.fillWidth: true
                implicitHeight: implicitContentHeight + 2 * TvrSpacing.x3
                hoverEnabled: true
                onPressed: sheet.tapOrigin = option.mapToItem(null, option.pressX, option.pressY)
                onClicked: sheet.select(option.modelData.mode, option)
                background: Rectangle {
                    radius: 12
                    color: option.current ? TvrPalette.accentSoft : (option.hovered ? TvrPalette.surfaceSubtle : TvrPalette.surfaceMuted)
                    border.color: option.current ? TvrPalette.accentBorder : TvrPalette.borderSubtle
                }
                contentItem: RowLayout {
                    spacing: TvrSpacing.x3
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: TvrSpacing.x4
                        spacing: 2
                        TvrText {
                            text: option.modelData.title
                            textStyle: TvrTypography.bodyStrong
                        }
                        TvrText {
                            Layout.fillWidth: true
                            text: option.modelData.description
                            textStyle: TvrTypography.caption
                            color: TvrPalette.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                    TvrIcon {
                        objectName: "theme-mode-check-" + option.modelData.key
                        Layout.rightMargin: TvrSpacing.x4
                        visible: option.current
                        glyph: "\ue5ca" // check
                        size: 22
                        color: TvrPalette.accentText
                    }
                }
            }
        }
    }
}
