import QtQuick
import TvrTerminal

// A metric of a quote grid: the label above (or before) its value, the value
// in its market colour. The value keeps its style's size while it fits; a
// longer one shrinks, never below its label's size, and is cut past that. It
// sits on the baseline it would have at full size, so that the values of a
// row, and an inline label and its value, read on one line.
Item {
    id: cell
    required property string label
    required property string value
    required property int direction
    // Label before the value on one line (the compact card) or above it.
    property bool inline: false
    property color neutralColor: TvrPalette.textBody
    property tvrTextStyle labelStyle: TvrTypography.caption
    property tvrTextStyle valueStyle: TvrTypography.bodyStrong

    readonly property color valueColor: direction > 0 ? TvrPalette.accentText : direction < 0 ? TvrPalette.successText : neutralColor
    readonly property real gap: cell.inline ? 4 : 2
    readonly property int valueWeight: cell.inline ? 700 : cell.valueStyle.weight
    readonly property real fullValueSize: cell.valueStyle.size * TvrTypography.textScale
    readonly property real labelSize: cell.labelStyle.size * TvrTypography.textScale
    // Label and value at their own sizes, centred in the cell.
    readonly property real blockHeight: cell.inline ? Math.max(labelText.implicitHeight, valueNatural.implicitHeight)
                                                    : labelText.implicitHeight + cell.gap + valueNatural.implicitHeight
    readonly property real blockTop: (cell.height - cell.blockHeight) / 2
    // Where the value's baseline lies at full size.
    readonly property real valueBaseline: cell.inline
        ? (cell.height - valueNatural.implicitHeight) / 2 + valueNatural.baselineOffset
        : cell.blockTop + labelText.implicitHeight + cell.gap + valueNatural.baselineOffset

    implicitWidth: cell.inline ? labelText.implicitWidth + cell.gap + valueNatural.implicitWidth
                               : Math.max(labelText.implicitWidth, valueNatural.implicitWidth)
    implicitHeight: cell.blockHeight

    TvrText {
        id: labelText
        objectName: "metric-label"
        width: cell.inline ? implicitWidth : cell.width
        y: cell.inline ? cell.valueBaseline - baselineOffset : cell.blockTop
        text: cell.label
        textStyle: cell.labelStyle
        color: TvrPalette.textTertiary
        font: TvrTypography.font(cell.labelSize, cell.inline ? 700 : cell.labelStyle.weight)
        elide: Text.ElideRight
    }
    TvrText {
        id: valueText
        objectName: "metric-value"
        readonly property real fit: Math.min(1, (width - 1) / Math.max(1, valueNatural.implicitWidth))
        x: cell.inline ? labelText.width + cell.gap : 0
        y: cell.valueBaseline - baselineOffset
        width: Math.max(0, cell.width - x)
        text: cell.value
        textStyle: cell.valueStyle
        color: cell.valueColor
        // Glyphs do not scale quite linearly, hence the margin.
        font: TvrTypography.font(fit < 1 ? Math.min(cell.fullValueSize, Math.max(cell.labelSize, 0.96 * fit * cell.fullValueSize))
                                         : cell.fullValueSize, cell.valueWeight)
        elide: Text.ElideRight
    }
    // The value at full size, measured as the text itself is laid out (unlike
    // TextMetrics' hinted advance).
    TvrText {
        id: valueNatural
        visible: false
        text: cell.value
        textStyle: cell.valueStyle
        font: TvrTypography.font(cell.fullValueSize, cell.valueWeight)
    }
}
