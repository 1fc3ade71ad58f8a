pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import TvrTerminal

// The agent chip of the user dock and its menu: the chosen agent's name (or
// "暂无助手"); the menu, above the chip, lists the agents 48 high each.
Item {
    id: root
    required property DesktopUserDockState dock
    signal agentChosen(string agentId)

    objectName: "desktop-agent-switch-button"
    implicitWidth: Math.min(74, chipRow.implicitWidth + 12)
    implicitHeight: 24

    Accessible.role: Accessible.Button
    Accessible.name: "切换助手"
    Accessible.onPressAction: root.openMenu()

    // A tap on the chip toggles the menu: the menu leaves a press on its
    // chip alone, so the tap that follows can close it.
    function openMenu() {
        if (menu.visible)
            menu.close()
        else if (root.dock.hasAgents)
            menu.open()
    }

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: TvrPalette.accentSoftStrong
        border.width: 1
        border.color: TvrPalette.accentBorder
    }
    Row {
        id: chipRow
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "desktop-current-agent-name"
            // The chip is at most 74 wide: 12 of padding and the 12-px icon with its gap.
            width: Math.min(implicitWidth, 74 - 12 - 14)
            anchors.verticalCenter: parent.verticalCenter
            text: root.dock.shownAgentName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: TvrPalette.accentText
            font: TvrTypography.font(TvrScreenUtil.fontValue(10), 600)
        }
        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue5d7" // unfold_more
            size: 12
            color: TvrPalette.accentText
        }
    }
    ToolTip.text: "切换助手"
    ToolTip.visible: hover.hovered && !menu.visible
    ToolTip.delay: 500
    HoverHandler {
        id: hover
        cursorShape: root.dock.hasAgents ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        onTapped: root.openMenu()
    }

    Popup {
        id: menu
        objectName: "desktop-agent-menu"
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        y: -48 * root.dock.agentCount
        width: 200
        height: 48 * root.dock.agentCount + 2
        padding: 1
        background: Rectangle {
            radius: 10
            color: TvrPalette.surface
            border.width: 1
            border.color: TvrPalette.border
        }
        Column {
            Repeater {
                model: root.dock.agents
                delegate: Item {
                    id: option
                    required property string agentId
                    required property string name
                    readonly property bool selected: agentId === root.dock.shownAgentId
                    objectName: "desktop-agent-option-" + agentId
                    width: menu.width - 2
                    height: 48
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: name
                    Accessible.onPressAction: option.choose()
                    function choose() {
                        menu.close()
                        root.agentChosen(agentId)
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: optionHover.hovered ? TvrPalette.surfaceHover : "transparent"
                    }
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        TvrIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: option.selected ? "\ue5ca" : "\uf06c" // check / smart_toy
                            size: 17
                            color: option.selected ? TvrPalette.accentText : TvrPalette.textSecondary
                        }
                        Text {
                            width: option.width - 12 - 17 - 8 - 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: option.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: TvrPalette.textBody
                            font: TvrTypography.font(TvrScreenUtil.fontValue(13), 500)
                        }
                    }
                    HoverHandler {
                        id: optionHover
                    }
                    TapHandler {
                        onTapped: option.choose()
                    }
                }
            }
        }
    }
}
