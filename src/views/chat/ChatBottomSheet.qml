import QtQuick
import QtQuick.Controls
import TvrTerminal

// The modal bottom sheet of the chat's choices: a drag handle over the rows.
Drawer {
    id: root
    default property alias rows: column.data
    property string sheetKey

    objectName: sheetKey + "-drawer"
    edge: Qt.BottomEdge
    modal: true
    dim: true
    width: parent ? parent.width : 0
    height: Math.min(content.contentHeight, parent ? parent.height * 0.8 : content.contentHeight)
    padding: 0
    parent: Overlay.overlay

    background: Rectangle {
        color: TvrPalette.surface
        radius: 16
        Rectangle {
            width: parent.width
            height: parent.radius
            anchors.bottom: parent.bottom
            color: parent.color
        }
    }

    Flickable {
        id: content
        objectName: root.sheetKey
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24 + TvrSpacing.x4
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            objectName: "chat-sheet-drag-handle"
            y: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 4
            radius: 2
            color: TvrPalette.borderStrong
        }
        Column {
            id: column
            y: 24
            // Rows keep a reading width on wide windows.
            width: Math.min(560, content.width - 2 * TvrSpacing.x3)
            x: (content.width - width) / 2
            spacing: 2
        }
    }
}
