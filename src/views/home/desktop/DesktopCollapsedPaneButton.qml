import QtQuick
import TvrTerminal

// The 32 x 32 button of the collapsed rails; accent-coloured when selected.
DesktopSquareButton {
    property bool selected: false

    side: 32
    iconSize: 18
    foreground: selected ? TvrPalette.accentText : TvrPalette.textSecondary
    fill: selected ? TvrPalette.accentSoft : TvrPalette.surface
    outline: selected ? TvrPalette.accentBorder : TvrPalette.border
}
