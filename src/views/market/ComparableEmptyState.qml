import QtQuick
import QtQuick.Controls
import TvrTerminal

// The pool's empty and error states: an icon tile, the message and one action.
Item {
    id: root
    property string glyph
    property string message
    property string actionLabel
    signal actionTriggered()

    implicitHeight: column.implicitHeight + 2 * TvrScreenUtil.spacingValue(24)

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width - 2 * TvrScreenUtil.spacingValue(24), 360)
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 14
            color: TvrPalette.surface
            border.width: 1
            border.color: TvrPalette.border
            TvrIcon {
                anchors.centerIn: parent
                glyph: root.glyph
                size: 28
                color: TvrPalette.accentText
            }
        }
        TvrText {
            objectName: root.objectName.length > 0 ? root.objectName + "-message" : ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: TvrTypography.emptyState
        }
        Button {
            objectName: root.objectName.length > 0 ? root.objectName + "-action" : ""
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.actionLabel
            onClicked: root.actionTriggered()
        }
    }
}
