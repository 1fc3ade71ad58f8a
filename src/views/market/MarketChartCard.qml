pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The chart card: the four tabs, the chart with its loading veil and, on the
// 分时 tab, the order book at the right.
TvrPanel {
    id: card
    objectName: "stock-market-chart-card"
    required property StockDetailViewModel viewModel
    property real chartHeight: 260
    property real orderBookWidth: 118

    readonly property var tabs: [
        { code: "time", label: "分时" },
        { code: "dk", label: "日K" },
        { code: "wk", label: "周K" },
        { code: "mk", label: "月K" }
    ]

    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x3

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        spacing: TvrSpacing.x3

        RowLayout {
            Layout.fillWidth: true
            spacing: TvrSpacing.x2
            Repeater {
                model: card.tabs
                delegate: TvrPillTab {
                    id: tab
                    required property var modelData
                    objectName: "stock-chart-tab-" + tab.modelData.code
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    horizontalPadding: 8
                    label: tab.modelData.label
                    selected: card.viewModel.activeTab === tab.modelData.code
                    onTapped: card.viewModel.selectTab(tab.modelData.code)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: card.chartHeight
            Layout.maximumHeight: card.chartHeight
            spacing: TvrSpacing.x3

            Rectangle {
                id: chartArea
                objectName: "stock-market-chart-area"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 10
                color: TvrPalette.surface
                clip: true

                StockMarketChart {
                    id: chart
                    objectName: "stock-market-chart"
                    anchors.fill: parent
                    mode: card.viewModel.chartMode
                    chartData: card.viewModel.chartData
                    previousClose: card.viewModel.chartPreviousClose
                    suspended: card.viewModel.chartSuspended
                }
                // The loading veil over the chart.
                Rectangle {
                    objectName: "stock-market-chart-loading"
                    anchors.fill: parent
                    visible: card.viewModel.loadingChart
                    color: Qt.rgba(TvrPalette.surface.r, TvrPalette.surface.g, TvrPalette.surface.b, 0.72)
                    CircularProgress {
                        anchors.centerIn: parent
                        size: 22
                        strokeWidth: 2.5
                    }
                }
            }

            OrderBookPanel {
                Layout.preferredWidth: card.orderBookWidth
                Layout.fillHeight: true
                visible: card.viewModel.chartTab === StockDetailViewModel.TimeTab
                asks: card.viewModel.asks
                bids: card.viewModel.bids
                askCount: card.viewModel.askCount
                bidCount: card.viewModel.bidCount
            }
        }
    }
}
