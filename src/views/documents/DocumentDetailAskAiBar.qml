import QtQuick
import QtQuick.Controls
import TvrTerminal

// The bottom bar of a document page: one centred accent pill that asks the AI
// about the document.
Rectangle {
    id: bar
    objectName: "document-ask-ai-bar"
    required property string label
    signal pressed

    readonly property real horizontalInset: 18
    readonly property real verticalInset: 10

    color: TvrPalette.surface
    implicitHeight: verticalInset * 2 + button.height

    Rectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: TvrPalette.borderSubtle
    }

    AbstractButton {
        id: button
        objectName: "document-ask-ai-button"
        anchors.centerIn: parent
        width: Math.max(0, Math.min(240, bar.width - bar.horizontalInset * 2))
        height: 44
        padding: 0
        Accessible.name: bar.label
        onClicked: bar.pressed()

        background: Item {
            TvrBoxShadow {
                anchors.fill: parent
                radius: height / 2
                shadows: [{ color: Qt.rgba(0, 0, 0, 0x40 / 255), offsetX: 0, offsetY: 8, blur: 18, spread: -8 }]
            }
            Rectangle {
                anchors.fill: parent
                // A pill: the 999 radius clamped to half the height.
                radius: height / 2
                color: TvrPalette.accentStrong
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: TvrPalette.brandOverlay(button.enabled, button.pressed, button.hovered, button.visualFocus)
                }
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue65f" // auto_awesome
                    size: 15
                    color: "white"
                }
                Text {
                    objectName: "document-ask-ai-label"
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.label
                    color: "white"
                    font: TvrTypography.font(11 * TvrScreenUtil.fontScale * TvrTypography.textScale, 700)
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
