pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// Lays the subscription push prompt over the whole application when the
// controller decides a signed-in user should be asked; the layer takes every
// input below it, and a click beside the dialog does nothing.
FocusScope {
    id: gate
    objectName: "startup-subscription-prompt-gate"
    default property alias content: holder.data

    readonly property StartupSubscriptionPromptController controller: StartupSubscriptionPromptController {
        services: AppServices
        window: gate.Window.window
        session: AppSession
        onRouteRequested: location => AppNavigation.pushAppRoute(location)
    }

    FocusScope {
        id: holder
        anchors.fill: parent
        focus: !gate.controller.promptVisible
    }

    // Made when the prompt shows: most starts never show it, and the first
    // frame should not wait for a dialog it does not draw. (A 6.4 Loader
    // cannot create components of a bound file: a repeater of at most one.)
    FocusScope {
        anchors.fill: parent
        focus: gate.controller.promptVisible
        Repeater {
            model: gate.controller.promptVisible ? 1 : 0
            delegate: promptLayer
        }
    }

    Component {
        id: promptLayer

        Rectangle {
            objectName: "startup-subscription-prompt-layer"
            anchors.fill: parent
            color: TvrPalette.scrim
            // Keys meant for the page below stop here too.
            focus: true
            Keys.onPressed: event => event.accepted = true

            // Swallows presses, wheel turns and hovers meant for the page below.
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: wheel => wheel.accepted = true
            }

            Rectangle {
                objectName: "startup-subscription-prompt-dialog"
                anchors.centerIn: parent
                width: Math.min(360, parent.width - 2 * TvrSpacing.x6)
                height: column.implicitHeight + 2 * TvrSpacing.x6
                radius: 16
                color: TvrPalette.surface
                border.color: TvrPalette.borderSubtle

                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    anchors.margins: TvrSpacing.x6
                    spacing: TvrSpacing.x4

                    TvrText {
                        Layout.fillWidth: true
                        text: "开启订阅推送"
                        textStyle: TvrTypography.dialogTitle
                        wrapMode: Text.Wrap
                    }
                    TvrText {
                        Layout.fillWidth: true
                        text: "开启后，您将第一时间收到关注公司的公告、行情异动与舆情预警。推送范围可在设置中调整。"
                        textStyle: TvrTypography.body
                        color: TvrPalette.textBody
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignRight
                        spacing: TvrSpacing.x2
                        Button {
                            id: laterButton
                            objectName: "startup-subscription-later"
                            text: "稍后再说"
                            flat: true
                            onClicked: gate.controller.later()
                            contentItem: Text {
                                text: laterButton.text
                                font: TvrTypography.font(TvrTypography.body.size, 500)
                                color: TvrPalette.textSecondary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        Button {
                            id: settingsButton
                            objectName: "startup-subscription-settings"
                            text: "去设置"
                            onClicked: gate.controller.openSettings()
                            background: Rectangle {
                                implicitWidth: 88
                                implicitHeight: 40
                                radius: 10
                                color: TvrPalette.accentStrong
                            }
                            contentItem: Text {
                                text: settingsButton.text
                                font: TvrTypography.font(TvrTypography.body.size, 600)
                                color: "#FFFFFFFF"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }
        }
    }
}
