pragma ComponentBehavior: Bound

import QtQuick
import TvrTerminal

// The pill of feed categories: one option per tab, the selected key marked.
// The desktop header shows it as wide as its options; the mobile header in
// compact form, where it fills its width and the options share it equally.
// Without tabs it is an empty element that takes no space.
Item {
    id: root
    required property FeedCategoryListModel tabs
    required property string selectedKey
    property bool compact: false
    property string viewKey: "desktop-home-view-selector"
    signal tabSelected(string key)

    readonly property bool hasTabs: optionRepeater.count > 0
    readonly property real inset: TvrScreenUtil.spacingValue(4)
    readonly property real optionSpacing: TvrScreenUtil.spacingValue(4)

    objectName: viewKey
    visible: hasTabs
    implicitHeight: hasTabs ? TvrScreenUtil.spacingValue(38) : 0
    implicitWidth: hasTabs ? options.implicitWidth + 2 * inset : 0

    Rectangle {
        id: pill
        visible: root.hasTabs
        width: root.compact ? root.width : root.implicitWidth
        height: root.implicitHeight
        radius: height / 2
        color: TvrPalette.dark ? "#1E1E22" : "#EFEAE1"
        border.width: 1
        border.color: TvrPalette.borderSubtle

        Row {
            id: options
            x: root.inset
            y: root.inset
            height: pill.height - 2 * root.inset
            spacing: root.optionSpacing

            // Each option's share of the pill in compact form.
            readonly property int optionCount: optionRepeater.count
            readonly property real share: optionCount > 0
                ? Math.max(0, (pill.width - 2 * root.inset - (optionCount - 1) * spacing) / optionCount)
                : 0

            Repeater {
                id: optionRepeater
                model: root.tabs
                delegate: DesktopHomeViewOption {
                    required property string key
                    required property string label
                    mode: root.compact ? "mobile" : "desktop"
                    tabKey: key
                    text: label
                    selected: key === root.selectedKey
                    compact: root.compact
                    width: root.compact ? options.share : implicitWidth
                    height: options.height
                    onTapped: root.tabSelected(key)
                }
            }
        }
    }
}
