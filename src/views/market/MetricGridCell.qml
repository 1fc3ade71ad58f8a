import QtQuick
import TvrTerminal

// A metric of a quote grid: the label above (or before) its value, the value
// in its market colour.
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

    readonly property color valueColor: direction > 0 ? "#FFD97757"
        : direction < 0 ? TvrPalette.success : neutralColor

    Row {
        visible: cell.inline
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 4
        TvrText {
            id: inlineLabel
            text: cell.label
            textStyle: cell.labelStyle
            color: TvrPalette.textTertiary
            font: TvrTypography.font(cell.labelStyle.size, 700)
        }
        TvrText {
            readonly property real room: Math.max(0, parent.width - inlineLabel.width - 4)
            readonly property real fit: Math.min(1, (room - 1) / Math.max(1, inlineMetrics.implicitWidth))
            width: room
            text: cell.value
            textStyle: cell.valueStyle
            color: cell.valueColor
            // Shrunk to fit its column (with a margin: glyphs do not scale quite linearly);
            // past 7 px, which the compact card's usual figures need at phone width, cut
            // rather than drawn over the next one.
            font: TvrTypography.font(Math.max(7, cell.valueStyle.size * (fit < 1 ? 0.96 * fit : 1)), 700)
            elide: Text.ElideRight
            // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
            Text {
                visible: false
                textFormat: Text.PlainText
                id: inlineMetrics
                text: cell.value
                font: TvrTypography.font(cell.valueStyle.size, 700)
            }
        }
    }
    Column {
        visible: !cell.inline
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 2
        TvrText {
            width: parent.width
            text: cell.label
            textStyle: cell.labelStyle
            color: TvrPalette.textTertiary
            elide: Text.ElideRight
        }
        TvrText {
            width: parent.width
            text: cell.value
            textStyle: cell.valueStyle
            color: cell.valueColor
            readonly property real fit: Math.min(1, (width - 1) / Math.max(1, stackedMetrics.implicitWidth))
            // Shrunk to fit its column (with a margin: glyphs do not scale quite linearly);
            // past 8 px cut rather than drawn over the next one.
            font: TvrTypography.font(Math.max(8, cell.valueStyle.size * (fit < 1 ? 0.96 * fit : 1)),
                                     cell.valueStyle.weight)
            elide: Text.ElideRight
            // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
            Text {
                visible: false
                textFormat: Text.PlainText
                id: stackedMetrics
                text: cell.value
                font: cell.valueStyle.font
            }
        }
    }
}
