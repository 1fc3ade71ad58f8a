import QtQuick
import TvrTerminal

// The caption of a special card button: one line at 12, cut with an ellipsis;
// the fixed line height keeps captions of neighbouring buttons on one baseline.
Text {
    id: root
    required property string label
    property int fontWeight: Font.Bold

    text: SpecialCardText.displayLabel(root.label)
    textFormat: Text.PlainText
    font: TvrTypography.font(TvrScreenUtil.fontValue(12), root.fontWeight)
    color: TvrPalette.textPrimary
    elide: Text.ElideRight
    maximumLineCount: 1
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.ceil(TvrScreenUtil.fontValue(12) * 1.0) + 2
    verticalAlignment: Text.AlignVCenter
}
