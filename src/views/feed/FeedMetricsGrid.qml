pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Up to four metrics of a feed card, two to a row, on a quiet surface.
Rectangle {
    id: root
    objectName: "feed-metrics-surface"

    // FeedMetricChipData values, already cut to the shown ones.
    required property var metrics
    // What a chip past the end of the metrics reads.
    property feedMetricChipData noMetric

    readonly property real inset: 6 * TvrScreenUtil.spacingScale
    readonly property real gap: 6 * TvrScreenUtil.spacingScale
    readonly property int columns: Math.min(2, root.metrics.length)
    readonly property real chipWidth: root.columns > 0
        ? (root.width - 2 * root.inset - (root.columns - 1) * root.gap) / root.columns : 0

    visible: root.metrics.length > 0
    implicitHeight: visible ? grid.implicitHeight + 2 * inset : 0
    color: TvrPalette.background
    radius: 14
    border.width: 1
    border.color: TvrPalette.borderSubtle

    Flow {
        id: grid
        objectName: "feed-metrics-grid"
        x: root.inset
        y: root.inset
        width: Math.max(0, root.width - 2 * root.inset)
        spacing: root.gap

        Repeater {
            // By count, and never fewer than the four a card shows at most: a
            // card view given another card (a list reuses rows) keeps its
            // chips, reads the new metrics into them and hides the rest. A
            // changed count would make every chip again.
            model: Math.max(4, root.metrics.length)
            delegate: FeedMetricChip {
                required property int index
                visible: index < root.metrics.length
                metric: root.metrics[index] ?? root.noMetric
                width: root.chipWidth
            }
        }
    }
}
