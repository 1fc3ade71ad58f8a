pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// "智能体切换": the common agents as buttons that wrap; the marked one in the
// accent style. A tap on another agent stores it through the controller.
Rectangle {
    id: card
    objectName: "profile-agent-switch-card"
    required property ProfileViewModel controller

    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x4
    radius: 16
    color: TvrPalette.surface
    border.color: TvrPalette.borderSubtle

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TvrSpacing.x4
        spacing: TvrSpacing.x3

        TvrText {
            Layout.fillWidth: true
            text: "智能体切换"
            textStyle: TvrTypography.bodyStrong
        }

        Rectangle {
            objectName: "profile-agent-empty"
            Layout.fillWidth: true
            visible: card.controller.agentCount === 0
            implicitHeight: 44
            radius: 10
            color: TvrPalette.surfaceMuted
            TvrText {
                anchors.centerIn: parent
                text: "暂无可切换智能体"
                textStyle: TvrTypography.body
                color: TvrPalette.textSecondary
            }
        }

        Flow {
            id: flow
            objectName: "profile-agent-buttons"
            Layout.fillWidth: true
            visible: card.controller.agentCount > 0
            spacing: TvrScreenUtil.spacingValue(14)
            readonly property real buttonWidth: card.controller.agentButtonWidthFor(width, spacing)

            Repeater {
                model: card.controller.agentCount
                delegate: Rectangle {
                    id: agentButton
                    required property int index
                    readonly property string agentId: card.controller.agentId(index)
                    readonly property string iconUrl: card.controller.agentIcon(index)
                    readonly property bool marked: agentId === card.controller.markedAgentId
                    objectName: "profile-agent-" + agentId
                    width: flow.buttonWidth
                    height: 44
                    radius: 12
                    color: agentButton.marked ? TvrPalette.accentSoftStrong
                                              : (agentArea.containsMouse ? TvrPalette.surfaceHover : TvrPalette.surfaceMuted)
                    border.color: agentButton.marked ? TvrPalette.accentBorder : TvrPalette.borderSubtle
                    Behavior on color { ColorAnimation { duration: 200 } }
                    Behavior on border.color { ColorAnimation { duration: 200 } }
                    Accessible.role: Accessible.Button
                    Accessible.name: card.controller.agentName(index)

                    MouseArea {
                        id: agentArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.controller.selectAgent(agentButton.agentId)
                    }

                    Row {
                        anchors.centerIn: parent
                        spacing: TvrSpacing.x2
                        Item {
                            visible: agentButton.iconUrl.length > 0
                            width: 22
                            height: 22
                            anchors.verticalCenter: parent.verticalCenter
                            Image {
                                id: agentIcon
                                anchors.fill: parent
                                source: agentButton.iconUrl
                                sourceSize.width: Math.round(22 * Screen.devicePixelRatio)
                                sourceSize.height: Math.round(22 * Screen.devicePixelRatio)
                                fillMode: Image.PreserveAspectCrop
                                visible: status === Image.Ready
                                asynchronous: true
                            }
                            TvrIcon {
                                objectName: "profile-agent-robot-" + agentButton.agentId
                                anchors.centerIn: parent
                                visible: agentIcon.status === Image.Error
                                glyph: "\ue859" // android (robot)
                                size: 20
                                color: agentButton.marked ? TvrPalette.accentText : TvrPalette.textSecondary
                            }
                        }
                        TvrText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, agentButton.width - 2 * TvrSpacing.x2
                                            - (agentButton.iconUrl.length > 0 ? 22 + TvrSpacing.x2 : 0))
                            text: card.controller.agentName(agentButton.index)
                            textStyle: TvrTypography.body
                            color: agentButton.marked ? TvrPalette.accentText : TvrPalette.textSecondary
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Behavior on color { ColorAnimation { duration: 200 } }
                        }
                    }
                }
            }
        }
    }
}
