pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The wide layout: the summary card (name, price, change, update time and
// fourteen metrics) above the chart card.
ColumnLayout {
    id: root
    objectName: "stock-detail-web-content"
    required property StockDetailViewModel viewModel

    readonly property stockQuoteSummary quote: viewModel.summary
    readonly property color marketColor: quote.direction > 0 ? TvrPalette.accentText : quote.direction < 0 ? TvrPalette.successText : TvrPalette.textBody
    readonly property color changeColor: quote.direction === 0 ? TvrPalette.textSecondary : marketColor

    spacing: TvrAdaptive.sectionGap

    TvrPanel {
        objectName: "stock-web-summary-card"
        Layout.fillWidth: true
        Layout.preferredHeight: root.viewModel.summaryLoading ? 188 : summary.implicitHeight + 2 * TvrSpacing.x5

        CircularProgress {
            anchors.centerIn: parent
            visible: root.viewModel.summaryLoading
            size: 28
            strokeWidth: 2.5
        }

        ColumnLayout {
            id: summary
            visible: !root.viewModel.summaryLoading
            anchors.fill: parent
            anchors.margins: TvrSpacing.x5
            spacing: TvrSpacing.x4

            Item {
                id: header
                objectName: "stock-web-summary-header"
                Layout.fillWidth: true
                readonly property bool sideBySide: width >= 720
                readonly property real quoteHeight: quoteRow.height * quoteRow.scale
                Layout.preferredHeight: sideBySide ? Math.max(identity.implicitHeight, quoteHeight)
                                                   : identity.implicitHeight + TvrSpacing.x2 + quoteHeight

                ColumnLayout {
                    id: identity
                    objectName: "stock-web-identity"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: header.sideBySide ? header.width * 0.5 : header.width
                    spacing: 4
                    RowLayout {
                        spacing: TvrSpacing.x2
                        TvrText {
                            objectName: "stock-web-title"
                            Layout.maximumWidth: identity.width * 0.7
                            text: root.viewModel.displayName
                            textStyle: TvrTypography.pageTitle
                            elide: Text.ElideRight
                        }
                        TvrText {
                            objectName: "stock-web-code"
                            visible: text.length > 0
                            text: root.viewModel.snapshotCode
                            textStyle: TvrTypography.body
                            color: TvrPalette.textSecondary
                        }
                    }
                    TvrText {
                        objectName: "stock-web-update-time"
                        text: root.quote.updateText
                        textStyle: TvrTypography.caption
                        color: TvrPalette.textTertiary
                    }
                }

                Row {
                    id: quoteRow
                    objectName: "stock-web-quote"
                    readonly property real room: header.sideBySide ? header.width * 0.5 : header.width
                    // Shrinks to fit its space.
                    scale: Math.min(1, room / Math.max(1, implicitWidth))
                    transformOrigin: header.sideBySide ? Item.TopRight : Item.TopLeft
                    x: header.sideBySide ? header.width - width : 0
                    y: header.sideBySide ? 0 : identity.implicitHeight + TvrSpacing.x2
                    spacing: TvrSpacing.x2
                    TvrText {
                        objectName: "stock-web-price"
                        anchors.baseline: changeText.baseline
                        text: root.quote.priceText
                        color: root.marketColor
                        font: TvrTypography.font(TvrTypography.statValue.size + TvrScreenUtil.fontValue(18), 400)
                        lineHeight: 1.0
                    }
                    TvrText {
                        anchors.baseline: changeText.baseline
                        text: root.quote.arrow
                        color: root.marketColor
                        font: TvrTypography.font(TvrTypography.statValue.size, 400)
                    }
                    TvrText {
                        id: changeText
                        objectName: "stock-web-change"
                        y: quoteRow.height - height - 6
                        text: "（" + root.quote.changeText + "）"
                        textStyle: TvrTypography.bodyStrong
                        color: root.changeColor
                    }
                    TvrText {
                        objectName: "stock-web-change-rate"
                        anchors.baseline: changeText.baseline
                        text: root.quote.changeRateText
                        textStyle: TvrTypography.bodyStrong
                        color: root.changeColor
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: TvrPalette.borderSubtle
            }

            GridLayout {
                id: metricGrid
                objectName: "stock-web-metric-grid"
                Layout.fillWidth: true
                // Up to eight columns of one width, as many as the widest figure leaves room
                // for, so that no figure is shrunk beside its neighbours.
                columns: {
                    let widest = 0
                    for (let i = 0; i < metricGrid.children.length; ++i)
                        widest = Math.max(widest, metricGrid.children[i].implicitWidth)
                    const gap = metricGrid.columnSpacing
                    return Math.max(1, Math.min(8, Math.floor((metricGrid.width + gap) / (Math.ceil(widest) + 1 + gap))))
                }
                columnSpacing: TvrSpacing.x3
                rowSpacing: TvrSpacing.x3
                Repeater {
                    model: root.viewModel.webMetrics
                    delegate: MetricGridCell {
                        objectName: "stock-web-metric"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 44
                        neutralColor: TvrPalette.textPrimary
                    }
                }
            }
        }
    }

    MarketChartCard {
        Layout.fillWidth: true
        viewModel: root.viewModel
        chartHeight: 420
        orderBookWidth: 168
    }
}
