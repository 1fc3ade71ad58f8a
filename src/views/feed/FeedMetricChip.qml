import QtQuick
import TvrTerminal

// One metric of a feed card: its label over its value.
Item {
    id: root
    objectName: root.metric.viewKey

    required property feedMetricChipData metric

    readonly property real sideInset: 10 * TvrScreenUtil.spacingScale
    readonly property real verticalInset: 8 * TvrScreenUtil.spacingScale
    readonly property real labelSize: 12 * TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property real valueSize: 14 * TvrScreenUtil.fontScale * TvrTypography.textScale

    implicitHeight: Math.max(48, column.implicitHeight + 2 * verticalInset)

    Column {
        id: column
        x: root.sideInset
        y: root.verticalInset
        width: Math.max(0, root.width - 2 * root.sideInset)
        spacing: 3 * TvrScreenUtil.spacingScale

        Text {
            objectName: "feed-metric-label"
            width: parent.width
            text: root.metric.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: TvrPalette.textTertiary
            font: TvrTypography.font(root.labelSize, 500)
            lineHeightMode: Text.FixedHeight
            lineHeight: root.labelSize * 1.1
        }
        Text {
            objectName: "feed-metric-value"
            width: parent.width
            text: root.metric.displayValue
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: root.metric.valueTone > 0 ? TvrPalette.accentText : root.metric.valueTone < 0 ? TvrPalette.successText : TvrPalette.textPrimary
            font: TvrTypography.font(root.valueSize, 700)
            lineHeightMode: Text.FixedHeight
            lineHeight: root.valueSize * 1.2
        }
    }
}
