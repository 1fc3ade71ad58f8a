pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The framed chart of one card with its legend row; in the full-screen view
// larger paddings, pinch and Ctrl + wheel zoom along the category axis.
Rectangle {
    id: root
    property superChartCard card
    property bool expanded: false
    readonly property SuperChartCanvasItem canvas: chart
    // A large option map is still being prepared off the UI thread.
    readonly property bool busy: chart.preparing

    readonly property real padX: TvrScreenUtil.spacingValue(root.expanded ? 18 : 16)
    readonly property real padY: TvrScreenUtil.spacingValue(root.expanded ? 16 : 14)
    readonly property bool showLegend: chart.legendCount > 0

    color: TvrPalette.background
    border.width: 1
    border.color: TvrPalette.border
    radius: 20

    SuperChartCanvasItem {
        id: chart
        objectName: "super-chart-canvas"
        x: root.padX
        y: root.padY
        width: root.width - 2 * root.padX
        height: root.height - 2 * root.padY - (root.showLegend ? legendRow.height + (root.expanded ? 16 : 14) : 0)
        card: root.card
        expanded: root.expanded
        visible: !chart.hasPlaceholder

        PinchHandler {
            id: pinch
            target: null
            enabled: root.expanded
            onActiveChanged: {
                if (pinch.active)
                    chart.beginPinch()
            }
            onActiveScaleChanged: {
                if (pinch.active)
                    chart.updatePinch(pinch.activeScale, pinch.centroid.position)
            }
        }
    }

    ChartPlaceholder {
        objectName: "super-chart-canvas-placeholder"
        anchors.fill: chart
        visible: chart.hasPlaceholder
        icon: chart.placeholderIcon
        message: chart.placeholderText
        emptyStyle: chart.placeholderEmptyStyle
    }

    CircularProgress {
        objectName: "super-chart-preparing"
        anchors.centerIn: chart
        visible: chart.preparing
        size: 28
        strokeWidth: 2.5
    }

    // A horizontal flick here scrolls the legend and never an enclosing view.
    ListView {
        id: legendRow
        objectName: "super-chart-legend-scroll"
        visible: root.showLegend
        x: root.padX
        y: root.height - root.padY - height
        width: root.width - 2 * root.padX
        height: 16
        orientation: ListView.Horizontal
        clip: true
        spacing: TvrScreenUtil.spacingValue(8)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        model: chart.legend
        delegate: Row {
            id: legendItem
            required property int index
            required property string label
            required property color markerColor
            height: 16
            spacing: TvrScreenUtil.spacingValue(4)
            Rectangle {
                objectName: "super-chart-legend-marker-" + legendItem.index
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: legendItem.markerColor
            }
            TvrText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, (root.expanded ? 180 : 148) - 11)
                text: legendItem.label
                textStyle: TvrTypography.caption
                font: TvrTypography.font(TvrScreenUtil.fontValue(10), 400)
                color: TvrPalette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
