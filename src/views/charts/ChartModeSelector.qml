pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Chart or table: a track with a sliding indicator when there is a choice,
// a static chip when there is one mode only.
Item {
    id: root
    // SuperChartTileController.DisplayMode values.
    property var modes: [SuperChartTileController.Chart]
    property int currentMode: SuperChartTileController.Chart
    property bool compact: true
    signal modeChosen(int mode)

    // The mode's name in view keys.
    function modeKey(mode: int): string {
        return mode === SuperChartTileController.Table ? "table" : "chart"
    }

    readonly property real trackHeight: root.compact ? 20 : 24
    readonly property real chipHeight: root.compact ? 16 : 24
    readonly property real chipWidth: root.compact ? 44 : 60
    readonly property int currentIndex: Math.max(0, root.modes.indexOf(root.currentMode))

    objectName: root.modes.length > 1 ? "super-chart-mode-selector" : "super-chart-mode-selector-static"
    implicitWidth: root.modes.length > 1 ? root.modes.length * root.chipWidth + 4 : root.chipWidth + 8
    implicitHeight: root.trackHeight

    component ModeChip: Row {
        id: chip
        required property int mode
        property bool selected: false
        property bool compact: true
        readonly property bool table: chip.mode === SuperChartTileController.Table
        readonly property string modeKey: chip.table ? "table" : "chart"
        readonly property color tint: chip.selected ? TvrPalette.accentText : TvrPalette.textSecondary
        objectName: "super-chart-mode-" + chip.modeKey + "-" + chip.selected
        spacing: 3
        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: chip.table ? "\ue265" : "\ue6e1"
            size: (chip.compact ? 9 : 10) + 2
            color: chip.tint
            Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutQuad } }
        }
        TvrText {
            objectName: "super-chart-mode-label-" + chip.modeKey
            anchors.verticalCenter: parent.verticalCenter
            text: chip.table ? "表格" : "图表"
            textStyle: TvrTypography.caption
            font: TvrTypography.font(chip.compact ? 11 : 12, chip.selected ? 600 : 500)
            color: chip.tint
            Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutQuad } }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TvrPalette.surfaceMuted
        border.width: root.modes.length > 1 ? 0 : 1
        border.color: TvrPalette.borderSubtle
    }

    // The raised indicator slides to the slot of the current mode.
    Rectangle {
        objectName: "super-chart-mode-selection-indicator"
        visible: root.modes.length > 1
        y: (root.trackHeight - root.chipHeight) / 2
        x: 2 + root.currentIndex * root.chipWidth
        width: root.chipWidth
        height: root.chipHeight
        radius: height / 2
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.borderSubtle
        Behavior on x { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    }

    Row {
        visible: root.modes.length > 1
        x: 2
        height: parent.height
        Repeater {
            model: root.modes.length > 1 ? root.modes : []
            delegate: Item {
                id: slot
                required property int modelData
                objectName: "super-chart-mode-tap-" + root.modeKey(slot.modelData)
                width: root.chipWidth
                height: root.trackHeight
                Accessible.role: Accessible.Button
                Accessible.name: slot.modelData === SuperChartTileController.Table ? "表格" : "图表"
                Accessible.onPressAction: root.modeChosen(slot.modelData)
                ModeChip {
                    anchors.centerIn: parent
                    mode: slot.modelData
                    compact: root.compact
                    selected: slot.modelData === root.currentMode
                }
                TapHandler {
                    onTapped: root.modeChosen(slot.modelData)
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }

    ModeChip {
        visible: root.modes.length <= 1
        anchors.centerIn: parent
        mode: root.currentMode
        compact: root.compact
        selected: false
    }
}
