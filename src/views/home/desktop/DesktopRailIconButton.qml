import QtQuick
import TvrTerminal

// The 28 x 28 button of the pane headers.
DesktopSquareButton {
    side: 28
    iconSize: 15
    foreground: TvrPalette.textBody
    fill: TvrPalette.surface
    outline: TvrPalette.border
}
