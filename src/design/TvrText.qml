import QtQuick
import TvrTerminal

// Text in one of the design system's styles (font, colour and line height).
Text {
    id: root
    property tvrTextStyle textStyle: TvrTypography.body

    font: textStyle.font
    color: textStyle.color
    lineHeightMode: textStyle.lineHeightPixels > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeightPixels > 0 ? textStyle.lineHeightPixels : 1.0
    textFormat: Text.PlainText
}
