pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The sheet of primary agents rising from the bottom; a tap picks one.
Popup {
    id: root
    objectName: "workbench-agent-drawer-popup"

    required property WorkbenchPageViewModel controller
    readonly property real windowHeight: parent ? parent.height : 800

    parent: Overlay.overlay
    modal: true
    padding: 0
    width: Math.min(520, parent ? parent.width : 520)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    height: drawerBody.implicitHeight
    background: Item {}

    Rectangle {
        id: drawerBody
        width: root.availableWidth
        objectName: "workbench-agent-drawer"
        implicitHeight: column.implicitHeight + TvrScreenUtil.spacingValue(10) + TvrScreenUtil.spacingValue(16)
        color: TvrPalette.surface
        radius: 16
        // Only the top corners are round.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 16
            color: TvrPalette.surface
        }

        Column {
            id: column
            x: TvrScreenUtil.spacingValue(16)
            y: TvrScreenUtil.spacingValue(10)
            width: parent.width - 2 * x
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: TvrScreenUtil.spacingValue(34)
                height: TvrScreenUtil.spacingValue(4)
                radius: 2
                color: TvrPalette.border
            }
            Item { width: 1; height: TvrScreenUtil.spacingValue(12) }
            Item {
                width: parent.width
                height: TvrScreenUtil.spacingValue(28)
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: TvrScreenUtil.spacingValue(8)
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue65f"
                        size: 18
                        color: TvrPalette.accentText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "选择智能体"
                        color: TvrPalette.textPrimary
                        font: TvrTypography.font(TvrScreenUtil.fontValue(14) * TvrTypography.textScale, 600)
                    }
                }
                ToolButton {
                    objectName: "workbench-agent-drawer-close"
                    anchors.right: parent.right
                    width: TvrScreenUtil.spacingValue(28)
                    height: width
                    padding: 0
                    ToolTip.text: "关闭"
                    ToolTip.visible: hovered
                    onClicked: root.close()
                    contentItem: TvrIcon {
                        glyph: "\ue5cd"
                        size: 18
                        color: TvrPalette.textSecondary
                    }
                }
            }
            Item { width: 1; height: TvrScreenUtil.spacingValue(8) }
            ListView {
                id: list
                width: parent.width
                height: Math.min(contentHeight, 0.72 * root.windowHeight)
                interactive: contentHeight > height
                clip: true
                spacing: TvrScreenUtil.spacingValue(8)
                model: root.controller.agentEntries
                delegate: Rectangle {
                    id: entry
                    required property int agentId
                    required property string label
                    required property bool chosen
                    objectName: "workbench-agent-filter-option-" + agentId
                    width: list.width
                    height: entryRow.implicitHeight + 2 * TvrScreenUtil.spacingValue(12)
                    radius: 12
                    color: chosen ? TvrPalette.accentSoft : TvrPalette.background

                    Row {
                        id: entryRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: TvrScreenUtil.spacingValue(12)
                        width: parent.width - 2 * x
                        spacing: TvrScreenUtil.spacingValue(10)
                        TvrIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: entry.chosen ? "\ue86c" : "\ue836" // check_circle / radio_button_unchecked
                            size: 16
                            color: entry.chosen ? TvrPalette.accentText : TvrPalette.textTertiary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 16 - parent.spacing
                            text: entry.label
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: entry.chosen ? TvrPalette.textPrimary : TvrPalette.textSecondary
                            font: TvrTypography.font(TvrScreenUtil.fontValue(13) * TvrTypography.textScale,
                                                     entry.chosen ? 600 : 500)
                        }
                    }
                    AbstractButton {
                        anchors.fill: parent
                        onClicked: {
                            root.close()
                            root.controller.selectAgent(entry.agentId)
                        }
                    }
                }
            }
        }
    }
}
