import QtQuick
import TvrTerminal

// The AI pane's 55-px rail.
Rectangle {
    id: root
    signal expandRequested()

    objectName: "desktop-collapsed-ai-rail"
    color: TvrPalette.background

    Rectangle {
        width: 1
        height: parent.height
        color: TvrPalette.border
    }
    DesktopCollapsedPaneButton {
        objectName: "desktop-ai-rail-expand-button"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        tooltip: "展开对话区"
        iconContent: DesktopSidePaneToggleIcon { mirrored: true; expand: true }
        onActivated: root.expandRequested()
    }
}
