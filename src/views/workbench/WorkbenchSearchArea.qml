import QtQuick
import TvrTerminal

// The filter bar: the date range takes the free width, the agent filter
// follows at most 0.42 of the width (and 240) wide. Compact below 420.
Rectangle {
    id: root
    objectName: "workbench-search-area"

    required property WorkbenchPageViewModel controller
    property real horizontalPadding: 0
    readonly property real available: width - 2 * horizontalPadding
    readonly property bool compact: available < 420
    readonly property real gap: TvrScreenUtil.spacingValue(8)

    signal dateTapped()
    signal agentTapped()

    color: TvrPalette.background
    implicitHeight: dateFilter.implicitHeight + 2 * TvrSpacing.x2

    WorkbenchDateRangeFilter {
        id: dateFilter
        x: root.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        width: root.available - agentFilter.width - root.gap
        height: implicitHeight
        compact: root.compact
        startText: root.controller.dateStartText
        endText: root.controller.dateEndText
        onTapped: root.dateTapped()
        onCleared: root.controller.clearDateRange()
    }
    WorkbenchAgentDropdown {
        id: agentFilter
        anchors.right: parent.right
        anchors.rightMargin: root.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(0.42 * root.available, TvrScreenUtil.spacingValue(240))
        height: implicitHeight
        controller: root.controller
        onOpenRequested: root.agentTapped()
    }
}
