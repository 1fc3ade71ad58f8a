pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One chart panel of the daily brief's market overview: the time trend (with
// its quote metrics and order book) or the K-line (with the 日/月/年
// selector). While it loads, only a spinner shows in its fixed-height box.
Column {
    id: root
    required property MarketValueOverviewState overview
    enum Kind { Time, Kline }
    required property int kind
    property bool wide: true

    readonly property bool isTime: root.kind === MarketValueChartPanel.Time
    // The chart's mode and the panel's keys.
    readonly property string modeKey: root.isTime ? "time" : "kline"
    readonly property string title: root.isTime ? "分时图" : "K线图"
    readonly property bool busy: root.isTime ? root.overview.loadingMarket : root.overview.loadingKline
    readonly property color directionColor: root.overview.direction > 0 ? TvrPalette.accentText : root.overview.direction < 0 ? TvrPalette.successText : TvrPalette.textBody

    objectName: root.isTime ? "market-value-time-chart-panel" : "market-value-kline-chart-panel"
    spacing: TvrScreenUtil.spacingValue(6)

    Item {
        objectName: "market-value-" + root.title + "-chart-header"
        width: root.width
        height: Math.max(TvrScreenUtil.spacingValue(30), headerFlow.implicitHeight)
        Flow {
            id: headerFlow
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (periods.visible ? periods.width + TvrScreenUtil.spacingValue(8) : 0)
            spacing: TvrScreenUtil.spacingValue(8)
            TvrIcon {
                objectName: "market-value-chart-panel-icon"
                visible: root.wide
                glyph: root.isTime ? "\ue6e1" /* show_chart */ : "\uead4" /* candlestick_chart */
                size: TvrScreenUtil.spacingValue(18)
                color: TvrPalette.accentText
            }
            Text {
                visible: root.wide
                text: root.title
                font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                color: TvrPalette.textPrimary
            }
            Text {
                objectName: "market-value-" + root.title + "-quote-time"
                visible: root.isTime && root.overview.quoteTime.length > 0
                text: root.overview.quoteTime
                textFormat: Text.PlainText
                font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                color: TvrPalette.textTertiary
            }
            Repeater {
                model: root.isTime ? [
                    {"key": "market-value-chart-price-metric", "label": "价", "value": root.overview.priceText, "colored": true},
                    {"key": "market-value-chart-change-rate-metric", "label": "幅", "value": root.overview.changeRateText, "colored": true},
                    {"key": "market-value-chart-volume-metric", "label": "量", "value": root.wide ? root.overview.volumeText : "", "colored": false},
                    {"key": "market-value-chart-amount-metric", "label": "额", "value": root.wide ? root.overview.amountText : "", "colored": false}
                ] : []
                delegate: Row {
                    id: metric
                    required property var modelData
                    objectName: metric.modelData.key
                    visible: String(metric.modelData.value).length > 0
                    spacing: 0
                    Text {
                        text: metric.modelData.label
                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                        color: TvrPalette.textTertiary
                    }
                    Item {
                        objectName: metric.modelData.key + "-gap"
                        width: TvrScreenUtil.spacingValue(3)
                        height: 1
                    }
                    Text {
                        text: metric.modelData.value
                        textFormat: Text.PlainText
                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                        color: metric.modelData.colored ? root.directionColor : TvrPalette.textBody
                    }
                }
            }
        }
        Row {
            id: periods
            objectName: "market-value-kline-period-selector"
            visible: !root.isTime
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Repeater {
                model: [MarketValueOverviewState.DayKline, MarketValueOverviewState.MonthKline, MarketValueOverviewState.YearKline]
                delegate: Rectangle {
                    id: cell
                    required property int modelData
                    readonly property bool selected: root.overview.klinePeriod === cell.modelData
                    objectName: "market-value-kline-period-" + root.overview.klinePeriodKey(cell.modelData)
                    width: TvrScreenUtil.spacingValue(28)
                    height: TvrScreenUtil.spacingValue(26)
                    radius: 6
                    color: cell.selected ? TvrPalette.surface : "transparent"
                    border.width: cell.selected ? 1 : 0
                    border.color: TvrPalette.border
                    Accessible.role: Accessible.Button
                    Accessible.name: periodLabel.text
                    Accessible.checkable: true
                    Accessible.checked: cell.selected
                    Text {
                        id: periodLabel
                        anchors.centerIn: parent
                        text: root.overview.klinePeriodLabel(cell.modelData)
                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                        color: cell.selected ? TvrPalette.accentText : TvrPalette.textSecondary
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: root.overview.selectKlinePeriod(cell.modelData) }
                }
            }
        }
    }

    Item {
        width: root.width
        height: TvrScreenUtil.spacingValue(root.wide ? 192 : 220)

        CircularProgress {
            objectName: "market-value-" + root.modeKey + "-chart-busy"
            anchors.centerIn: parent
            visible: root.busy
            size: TvrScreenUtil.spacingValue(28)
            color: TvrPalette.accent
        }
        Rectangle {
            objectName: "market-value-" + root.modeKey + "-chart-surface"
            visible: !root.busy
            width: parent.width - (orderBookSurface.visible ? orderBookSurface.width + TvrScreenUtil.spacingValue(8) : 0)
            height: parent.height
            radius: 8
            color: TvrPalette.surface
            StockMarketChart {
                anchors.fill: parent
                anchors.margins: 4
                mode: root.modeKey
                chartData: root.isTime ? root.overview.timeChartData : root.overview.klineChartData
                previousClose: root.overview.previousClose
                suspended: root.isTime ? root.overview.suspended : false
            }
        }
        Rectangle {
            id: orderBookSurface
            objectName: "market-value-order-book-surface"
            visible: !root.busy && root.isTime && root.overview.hasSnapshot
            anchors.right: parent.right
            width: TvrScreenUtil.spacingValue(108)
            height: parent.height
            radius: 8
            color: TvrPalette.surface
            MarketValueOrderBook {
                anchors.fill: parent
                anchors.margins: 6
                asks: root.overview.asks
                bids: root.overview.bids
            }
        }
    }
}
