import QtQuick
import TvrTerminal

// The brand mark: the logo in a rounded accent-coloured square.
Rectangle {
    id: mark
    property real size: 56
    width: size
    height: size
    radius: size >= 70 ? 18 : 16
    color: TvrPalette.accent

    // The logo asset is not in the repository yet; a glyph stands in for it.
    TvrIcon {
        anchors.centerIn: parent
        glyph: "\ue65f"
        size: mark.size * 0.5
        color: "white"
    }
}
