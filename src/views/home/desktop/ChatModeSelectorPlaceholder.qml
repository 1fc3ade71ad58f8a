pragma ComponentBehavior: Bound

import QtQuick
import TvrTerminal

// Stands in for the chat's mode selector until the chat view model exists: it
// shows the two modes and keeps the choice locally.
Rectangle {
    id: root
    property int currentMode: 0
    readonly property var modes: ["聊天模式", "工作模式"]

    objectName: "chat-mode-selector"
    implicitWidth: row.implicitWidth + 6
    implicitHeight: 30
    radius: 999
    color: TvrPalette.surfaceMuted
    border.width: 1
    border.color: TvrPalette.borderSubtle

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2

        Repeater {
            model: root.modes
            delegate: Rectangle {
                id: mode
                required property string modelData
                required property int index
                readonly property bool selected: index === root.currentMode
                width: label.implicitWidth + 20
                height: 24
                radius: 999
                color: selected ? TvrPalette.surface : "transparent"
                border.width: selected ? 1 : 0
                border.color: TvrPalette.border

                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: selected

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: parent.modelData
                    textFormat: Text.PlainText
                    color: parent.selected ? TvrPalette.accent : TvrPalette.textSecondary
                    font: TvrTypography.font(12 * TvrScreenUtil.fontScale * TvrTypography.textScale, parent.selected ? 700 : 600)
                }
                TapHandler { onTapped: root.currentMode = mode.index }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
