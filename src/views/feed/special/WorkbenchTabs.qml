pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The tab chips of a workbench panel, wrapping onto further lines. A tap
// names the tab's key, also on the selected chip.
Flow {
    id: root
    property var tabs: [] // specialCardChoice values
    property string selectedKey: ""
    signal tabChosen(string key)

    spacing: TvrScreenUtil.spacingValue(4)

    Repeater {
        model: root.tabs.length
        delegate: Rectangle {
            id: chip
            required property int index
            readonly property specialCardChoice tab: root.tabs[chip.index]
            readonly property bool selected: chip.tab.key === root.selectedKey
            objectName: "agent-workbench-tab-" + chip.tab.key
            radius: 8
            color: chip.selected ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.08)
                                 : "transparent"
            width: Math.min(label.implicitWidth + 2 * TvrScreenUtil.spacingValue(10), root.width)
            height: Math.max(TvrScreenUtil.spacingValue(28), label.implicitHeight + TvrScreenUtil.spacingValue(8))
            Behavior on color { ColorAnimation { duration: 200 } }
            Accessible.role: Accessible.PageTab
            Accessible.name: chip.tab.label
            Accessible.checked: chip.selected
            Text {
                id: label
                anchors.centerIn: parent
                width: Math.min(implicitWidth, chip.width - 2 * TvrScreenUtil.spacingValue(10))
                text: chip.tab.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                color: chip.selected ? TvrPalette.accentText : TvrPalette.textSecondary
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: root.tabChosen(chip.tab.key) }
        }
    }
}
