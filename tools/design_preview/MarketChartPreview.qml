pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The market chart with demo-like data: a trading day with its crosshair and
// painted tooltip, daily candles with the tooltip card, and a chart with no data.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    required property stockChartInput timeData
    required property stockChartInput klineData
    required property real previousClose

    Component.onCompleted: TvrPalette.controller = root.themeController

    // A long press as the user makes it, once the charts have their sizes.
    Timer {
        running: true
        interval: 50
        onTriggered: {
            timeChart.pointAt(Qt.point(timeChart.width * 0.7, timeChart.height * 0.3))
            klineChart.pointAt(Qt.point(klineChart.width * 0.62, klineChart.height * 0.4))
        }
    }

    component Caption: TvrText {
        textStyle: TvrTypography.caption
        color: TvrPalette.textTertiary
    }

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            Column {
                x: TvrAdaptive.horizontalPadding
                y: 16
                width: root.width - 2 * TvrAdaptive.horizontalPadding
                spacing: 8

                Caption { text: "分时（长按十字线）" }
                StockMarketChart {
                    id: timeChart
                    width: parent.width
                    height: Math.min(260, root.height * 0.3)
                    mode: "time"
                    chartData: root.timeData
                    previousClose: root.previousClose
                }

                Caption { text: "日K（K线数据卡片）" }
                StockMarketChart {
                    id: klineChart
                    width: parent.width
                    height: Math.min(300, root.height * 0.34)
                    mode: "kline"
                    chartData: root.klineData
                }

                Caption { text: "停牌 / 暂无行情" }
                Row {
                    width: parent.width
                    spacing: 8
                    StockMarketChart {
                        width: (parent.width - 8) / 2
                        height: 140
                        mode: "time"
                        suspended: true
                        chartData: root.timeData
                        previousClose: root.previousClose
                    }
                    StockMarketChart {
                        width: (parent.width - 8) / 2
                        height: 140
                        mode: "kline"
                    }
                }
            }
        }
    }
}
