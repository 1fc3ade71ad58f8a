import QtQuick
import QtQuick.Controls
import TvrTerminal

// The agent filter: the shown agent, or the presets' loading, empty or
// failed state; taps open the drawer only when there are agents to pick.
Rectangle {
    id: root
    objectName: "workbench-agent-filter"

    required property WorkbenchPageViewModel controller
    readonly property bool ready: controller.agentFilterState === WorkbenchPageViewModel.AgentsReady

    signal openRequested()

    implicitHeight: TvrScreenUtil.spacingValue(38)
    radius: 14
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border

    AbstractButton {
        objectName: "workbench-agent-filter-menu"
        anchors.fill: parent
        enabled: root.ready
        onClicked: root.openRequested()
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: TvrScreenUtil.spacingValue(10)
        anchors.rightMargin: TvrScreenUtil.spacingValue(10)
        spacing: TvrScreenUtil.spacingValue(8)

        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue65f" // auto_awesome
            size: 17
            color: TvrPalette.accentText
        }
        Text {
            objectName: "workbench-agent-label"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 17 - trailing.width - 2 * parent.spacing
            text: root.controller.agentLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            color: root.ready ? TvrPalette.textPrimary : TvrPalette.textSecondary
            font: TvrTypography.font(TvrScreenUtil.fontValue(13) * TvrTypography.textScale, 600)
        }
        Item {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            width: root.controller.agentFilterState === WorkbenchPageViewModel.AgentsFailed
                   ? TvrScreenUtil.spacingValue(28) : 18
            height: width

            BusyIndicator {
                visible: root.controller.agentFilterState === WorkbenchPageViewModel.AgentsLoading
                running: OnScreen.shown
                anchors.centerIn: parent
                width: 15
                height: 15
                palette.dark: TvrPalette.accent
            }
            TvrIcon {
                visible: root.controller.agentFilterState === WorkbenchPageViewModel.AgentsEmpty || root.ready
                anchors.centerIn: parent
                glyph: "\ue5c5" // arrow_drop_down
                size: 18
                color: root.ready ? TvrPalette.textSecondary : TvrPalette.textTertiary
            }
            ToolButton {
                objectName: "workbench-agent-filter-retry"
                visible: root.controller.agentFilterState === WorkbenchPageViewModel.AgentsFailed
                anchors.fill: parent
                padding: 0
                ToolTip.text: "重新加载智能体"
                ToolTip.visible: hovered
                onClicked: root.controller.refresh()
                contentItem: TvrIcon {
                    glyph: "\ue5d5" // refresh
                    size: 18
                    color: TvrPalette.accentText
                }
            }
        }
    }
}
