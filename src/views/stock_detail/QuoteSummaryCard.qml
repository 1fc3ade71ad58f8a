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
                objectName: "stock-quote-price"
                width: parent.width
                text: card.quote.priceText
                color: card.marketColor
                font: TvrTypography.font(TvrTypography.statValue.size + TvrScreenUtil.fontValue(6), 400)
                lineHeight: 1.0
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
            }
            Row {
                spacing: 8
                TvrText {
                    objectName: "stock-quote-change"
                    text: card.quote.changeText
                    textStyle: TvrTypography.bodyStrong
                    font: TvrTypography.font(TvrTypography.bodyStrong.size, 400)
                    color: card.changeColor
                }
                TvrText {
                    objectName: "stock-quote-change-rate"
                    text: card.quote.changeRateText
                    textStyle: TvrTypography.bodyStrong
                    font: TvrTypography.font(TvrTypography.bodyStrong.size, 400)
                    color: card.changeColor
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
