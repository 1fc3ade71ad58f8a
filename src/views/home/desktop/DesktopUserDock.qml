import QtQuick
import QtQuick.Controls
import TvrTerminal

// The bottom of the desktop sidebar: avatar, user name, the agent chip and
// the user manual, subscription and account buttons.
Item {
    id: root
    signal assistantChanged(string agentId)
    signal subscriptionSettingsRequested()
    signal profileRequested()

    implicitHeight: 56

    DesktopUserDockState {
        id: dock
        services: AppServices
        onAssistantChanged: agentId => root.assistantChanged(agentId)
    }

    component DockIconButton: Item {
        id: iconButton
        required property string tooltip
        required property string glyph
        signal activated()
        width: 24
        height: 24
        Accessible.role: Accessible.Button
        Accessible.name: tooltip
        Accessible.onPressAction: iconButton.activated()
        ToolTip.text: tooltip
        ToolTip.visible: iconHover.hovered
        ToolTip.delay: 500
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: iconTap.pressed || iconHover.hovered ? TvrPalette.accentSplash : "transparent"
        }
        TvrIcon {
            anchors.centerIn: parent
            glyph: iconButton.glyph
            size: 17
            color: TvrPalette.textTertiary
        }
        HoverHandler {
            id: iconHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: iconTap
            onTapped: iconButton.activated()
        }
    }

    TvrBoxShadow {
        anchors.fill: parent
        radius: 12
        shadows: TvrPalette.cardShadow
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border
    }
    Row {
        objectName: "desktop-user-dock"
        x: 10
        width: parent.width - 20
        anchors.verticalCenter: parent.verticalCenter
        // Tight, so that a short name fits beside the chip and the three buttons.
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            color: TvrPalette.surfaceMuted
            border.width: 1
            border.color: TvrPalette.border
            TvrIcon {
                anchors.centerIn: parent
                glyph: "\ue7ff" // person_outline
                size: 19
                color: TvrPalette.textSecondary
            }
        }
        Text {
            objectName: "desktop-user-name"
            width: Math.max(0, parent.width - 36 - agentChip.width - 3 * 24 - 2 * 2 - 3 * parent.spacing)
            anchors.verticalCenter: parent.verticalCenter
            text: dock.userName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: TvrPalette.textBody
            font: TvrTypography.font(TvrScreenUtil.fontValue(13), 700)
        }
        DesktopAgentSwitchButton {
            id: agentChip
            anchors.verticalCenter: parent.verticalCenter
            width: implicitWidth
            height: implicitHeight
            dock: dock
            onAgentChosen: agentId => dock.selectAgent(agentId)
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            DockIconButton {
                objectName: "desktop-user-manual-button"
                tooltip: "用户手册"
                glyph: "\uea19" // menu_book
                onActivated: dock.openUserManual()
            }
            DockIconButton {
                objectName: "desktop-subscription-button"
                tooltip: "订阅通知"
                glyph: "\ue7f5" // notifications_none
                onActivated: root.subscriptionSettingsRequested()
            }
            DockIconButton {
                objectName: "desktop-profile-button"
                tooltip: "账户设置"
                glyph: "\ue8b8" // settings
                onActivated: root.profileRequested()
            }
        }
    }
}
