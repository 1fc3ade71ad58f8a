import QtQuick
import TvrTerminal

// Text of the material page: the design system's style at 0.88 of its size,
// so the dense picker fits on a phone.
Text {
    id: root
    property tvrTextStyle textStyle: TvrTypography.body
    readonly property real scaleFactor: 0.88

    font.family: root.textStyle.font.family
    font.weight: root.textStyle.font.weight
    font.pointSize: root.textStyle.font.pointSize * root.scaleFactor
    color: root.textStyle.color
    lineHeightMode: root.textStyle.lineHeightPixels > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: root.textStyle.lineHeightPixels > 0 ? root.textStyle.lineHeightPixels * root.scaleFactor : 1.0
    textFormat: Text.PlainText
}
