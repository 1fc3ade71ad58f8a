pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Up to four metrics of a feed card, two to a row, on a quiet surface.
Rectangle {
    id: root
    objectName: "feed-metrics-surface"

    // FeedMetricChipData values, already cut to the shown ones.
    required property var metrics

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
            model: root.metrics
            delegate: FeedMetricChip {
                required property var modelData
                metric: modelData
                width: root.chipWidth
            }
        }
    }
}
