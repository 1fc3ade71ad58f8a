import QtQuick
import TvrTerminal

// The 6-px handle between the main pane and the AI pane: drag to resize,
// double click to go back to the default split. Positions are taken in
// `coordinateItem`, which does not move while the handle follows the drag.
Item {
    id: root
    required property DesktopShellState shellState
    required property Item coordinateItem
    // The main pane's width as shown, where a drag starts from.
    required property real mainWidth
    readonly property bool active: shellState.splitHandleHovered || shellState.splitDragging
    readonly property bool dragging: shellState.splitDragging

    objectName: "desktop-pane-resize-handle"
    width: 6

    Accessible.role: Accessible.Separator
    Accessible.name: "调整主内容与 AI 对话区域宽度"

    Rectangle {
        objectName: "desktop-pane-resize-handle-background"
        anchors.fill: parent
        color: root.active ? TvrPalette.accent : TvrPalette.borderSubtle
        Behavior on color {
            enabled: !root.dragging
            ColorAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.active ? 3 : 2
        height: root.active ? 52 : 40
        radius: 2
        color: root.active ? "#FFFFFFFF" : TvrPalette.border
        Behavior on width {
            enabled: !root.dragging
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
        Behavior on height {
            enabled: !root.dragging
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
        Behavior on color {
            enabled: !root.dragging
            ColorAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.SplitHCursor
        // The mouse is the one pointer a MouseArea reports.
        readonly property int pointerId: 0
        function pointerX(mouse) { return mapToItem(root.coordinateItem, mouse.x, mouse.y).x }

        onEntered: root.shellState.splitHandleHovered = true
        onExited: root.shellState.splitHandleHovered = false
        onPressed: mouse => root.shellState.beginSplitDrag(pointerId, pointerX(mouse), root.mainWidth)
        onPositionChanged: mouse => {
            if (pressed)
                root.shellState.moveSplitDrag(pointerId, pointerX(mouse))
        }
        onReleased: root.shellState.endSplitDrag(pointerId, true)
        onCanceled: root.shellState.endSplitDrag(pointerId, false)
        onDoubleClicked: root.shellState.resetSplitRatio()
    }
}
