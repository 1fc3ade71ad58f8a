import QtQuick
import TvrTerminal

// The main pane's 55-px rail.
Rectangle {
    id: root
    signal expandRequested()

    objectName: "desktop-collapsed-main-pane"
    color: TvrPalette.surfaceMuted

    DesktopCollapsedPaneButton {
        objectName: "desktop-main-pane-expand-button"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        tooltip: "展开主展示区"
        iconContent: DesktopMainPaneToggleIcon { maximize: true }
        onActivated: root.expandRequested()
    }
}
