import QtQuick
import QtQuick.Controls
import TvrTerminal

// One company row: its name with code; a progress mark and no taps while it is
// the company being switched to.
ItemDelegate {
    id: tile
    property string label
    property bool switching: false

    objectName: "stock-result-tile"
    implicitHeight: 48
    enabled: !switching
    leftPadding: 16
    rightPadding: 12

    contentItem: Item {
        TvrText {
            anchors.left: parent.left
            anchors.right: parent.right
            // Clear of the 20-wide trailing mark and its 8 of spacing.
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            text: tile.label
            textStyle: TvrTypography.bodyStrong
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            BusyIndicator {
                anchors.fill: parent
                padding: 0
                visible: tile.switching
                running: OnScreen.shown
            }
            TvrIcon {
                anchors.centerIn: parent
                visible: !tile.switching
                glyph: "\ue5cc" // chevron_right
                size: 20
                color: TvrPalette.textTertiary
            }
        }
    }
}
