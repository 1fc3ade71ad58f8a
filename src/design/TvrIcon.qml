import QtQuick
import TvrTerminal

// A glyph of the Material icon font; `glyph` is the icon's code point text.
Text {
    id: root
    property string glyph
    property real size: 24

    text: glyph
    font.family: TvrTypography.iconFamily
    font.pixelSize: Math.round(size)
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    renderType: Text.QtRendering
    Accessible.ignored: Accessible.name.length === 0
}
