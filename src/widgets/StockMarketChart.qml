import QtQuick
import TvrTerminal

// The market chart: the painted canvas (time trend or candles, crosshair and
// its gestures), pinch zoom, the "停牌" veil and the K-line tooltip card.
// Inputs: mode ("time" or "kline"), chartData (a stockChartInput with a
// revision), previousClose, suspended.
StockMarketChartItem {
    id: chart

    PinchHandler {
        id: pinch
        target: null
        onActiveChanged: {
            if (pinch.active)
                chart.beginPinch(pinch.centroid.position)
        }
        onActiveScaleChanged: {
            if (pinch.active)
                chart.updatePinch(pinch.activeScale, pinch.centroid.position)
        }
    }

    TvrText {
        anchors.centerIn: parent
        visible: chart.showSuspended
        text: "停牌"
        textStyle: TvrTypography.bodyStrong
        color: TvrPalette.textTertiary
        font: TvrTypography.font(TvrTypography.bodyStrong.size, 600)
    }

    KlineTooltip {
        visible: chart.klineTooltipVisible
        content: chart.klineTooltip
        riseColor: chart.riseTextColor
        fallColor: chart.fallTextColor
        y: 18
        x: chart.klineTooltipAtLeft ? 8 : chart.width - width - 8
    }
}
