import QtQuick
import TvrTerminal

// "收起侧边栏": the side-pane icon pointing inward.
DesktopSquareButton {
    tooltip: "收起侧边栏"
    side: 32
    foreground: TvrPalette.textSecondary
    fill: TvrPalette.surface
    iconContent: DesktopSidePaneToggleIcon {
        expand: false
        size: 18
    }
}
