pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The compact quote card of narrow windows: price and change, six metrics and
// the button of the "行情数据" sheet.
TvrPanel {
    id: card
    objectName: "stock-quote-summary-card"
    required property StockDetailViewModel viewModel
    signal moreRequested()

    readonly property stockQuoteSummary quote: viewModel.summary
    readonly property color marketColor: quote.direction > 0 ? "#FFD97757"
        : quote.direction < 0 ? TvrPalette.success : TvrPalette.textBody
    readonly property color changeColor: quote.direction === 0 ? TvrPalette.textSecondary : marketColor
    readonly property bool roomy: width >= 330

    implicitHeight: viewModel.summaryLoading ? 90 : 74 + 2 * TvrSpacing.x3

    CircularProgress {
        anchors.centerIn: parent
        visible: card.viewModel.summaryLoading
        size: 24
        strokeWidth: 2.5
    }

    Row {
        id: row
        visible: !card.viewModel.summaryLoading
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        spacing: TvrSpacing.x2
        readonly property real shared: width - moreButton.width - 2 * spacing

        Column {
            width: row.shared * (card.roomy ? 9 / 24 : 8 / 20)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            TvrText {
                id: priceText
                objectName: "stock-quote-price"
                readonly property real fullSize: TvrTypography.statValue.size + TvrScreenUtil.fontValue(6)
                readonly property real fit: Math.min(1, (width - 1) / Math.max(1, priceMetrics.implicitWidth))
                width: parent.width
                text: card.quote.priceText
                color: card.marketColor
                // Shrunk to fit the column (glyphs do not scale quite linearly, hence the
                // margin), down to 12 px; a figure still too long is cut, never drawn
                // over the metrics.
                font: TvrTypography.font(Math.max(12, fullSize * (fit < 1 ? 0.96 * fit : 1)), 400)
                lineHeight: 1.0
                elide: Text.ElideRight
                // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
                Text {
                    visible: false
                    textFormat: Text.PlainText
                    id: priceMetrics
                    text: card.quote.priceText
                    font: TvrTypography.font(priceText.fullSize, 400)
                }
            }
            Row {
                id: changeRow
                width: parent.width
                spacing: 8
                // Change and rate shrink alike when together they are wider than the column,
                // each taking its share of the room; past 9 px they are cut.
                readonly property real room: Math.max(0, width - spacing - 2)
                readonly property real natural: changeMetrics.implicitWidth + rateMetrics.implicitWidth
                readonly property real shrink: natural > room ? room / natural : 1
                readonly property real fontSize: Math.max(9, TvrTypography.bodyStrong.size
                                                              * (shrink < 1 ? 0.96 * shrink : 1))

                // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
                Text {
                    visible: false
                    textFormat: Text.PlainText
                    id: changeMetrics
                    text: card.quote.changeText
                    font: TvrTypography.font(TvrTypography.bodyStrong.size, 400)
                }
                // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
                Text {
                    visible: false
                    textFormat: Text.PlainText
                    id: rateMetrics
                    text: card.quote.changeRateText
                    font: TvrTypography.font(TvrTypography.bodyStrong.size, 400)
                }
                TvrText {
                    objectName: "stock-quote-change"
                    width: changeRow.shrink < 1 ? changeMetrics.implicitWidth * changeRow.shrink
                                               : Math.ceil(changeMetrics.implicitWidth) + 1
                    text: card.quote.changeText
                    textStyle: TvrTypography.bodyStrong
                    font: TvrTypography.font(changeRow.fontSize, 400)
                    color: card.changeColor
                    elide: Text.ElideRight
                }
                TvrText {
                    objectName: "stock-quote-change-rate"
                    width: changeRow.shrink < 1 ? rateMetrics.implicitWidth * changeRow.shrink
                                               : Math.ceil(rateMetrics.implicitWidth) + 1
                    text: card.quote.changeRateText
                    textStyle: TvrTypography.bodyStrong
                    font: TvrTypography.font(changeRow.fontSize, 400)
                    color: card.changeColor
                    elide: Text.ElideRight
                }
            }
        }

        Grid {
            objectName: "stock-quote-metric-grid"
            width: row.shared * (card.roomy ? 15 / 24 : 12 / 20)
            height: 74
            anchors.verticalCenter: parent.verticalCenter
            columns: 3
            columnSpacing: 6
            rowSpacing: 2
            Repeater {
                model: card.viewModel.compactMetrics
                delegate: MetricGridCell {
                    width: (row.shared * (card.roomy ? 15 / 24 : 12 / 20) - 12) / 3
                    height: 36
                    inline: true
                }
            }
        }

        ToolButton {
            id: moreButton
            objectName: "stock-quote-more-button"
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.text: "更多行情数据"
            ToolTip.visible: hovered
            contentItem: TvrIcon { glyph: "\ue5d4"; size: 20; color: TvrPalette.textSecondary } // more_vert
            onClicked: card.moreRequested()
        }
    }
}
