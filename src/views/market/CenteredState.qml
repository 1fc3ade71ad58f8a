import QtQuick
import QtQuick.Controls
import TvrTerminal

// A centred message with an icon (or a progress mark) and an optional action.
Item {
    id: root
    property string glyph
    property string message
    property string actionLabel
    property bool busy: false
    signal actionTriggered()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 58
            height: 58
            radius: 14
            color: TvrPalette.accentSoft
            BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                padding: 0
                visible: root.busy
                running: OnScreen.shown
            }
            TvrIcon {
                anchors.centerIn: parent
                visible: !root.busy
                glyph: root.glyph
                size: 28
                color: TvrPalette.accentText
            }
        }
        TvrText {
            objectName: "stock-search-state-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
            font.weight: Font.Normal
        }
        Button {
            objectName: "stock-search-state-action"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.actionLabel.length > 0
            flat: true
            text: root.actionLabel
            icon.name: "view-refresh"
            onClicked: root.actionTriggered()
        }
    }
}
