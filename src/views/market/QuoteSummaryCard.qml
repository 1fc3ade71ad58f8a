pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The compact quote card of narrow windows: price and change, six metrics and
// the button of the "行情数据" sheet. Price and change stand beside the metrics
// when every figure fits there at its own size; otherwise, as on phones, the
// price line goes above them, so that ordinary figures are never shrunk.
TvrPanel {
    id: card
    objectName: "stock-quote-summary-card"
    required property StockDetailViewModel viewModel
    signal moreRequested()

    readonly property stockQuoteSummary quote: viewModel.summary
    readonly property color marketColor: quote.direction > 0 ? TvrPalette.accentText : quote.direction < 0 ? TvrPalette.successText : TvrPalette.textBody
    readonly property color changeColor: quote.direction === 0 ? TvrPalette.textSecondary : marketColor
    readonly property bool roomy: width >= 330
    readonly property real gridHeight: 74
    // The smallest the price line's texts get before they are cut: the metrics' label size.
    readonly property real smallestSize: TvrTypography.caption.size * TvrTypography.textScale

    // The widest metric at its own size; the grid gives every column that much.
    readonly property real cellNaturalWidth: {
        let widest = 0
        for (let i = 0; i < grid.children.length; ++i)
            widest = Math.max(widest, grid.children[i].implicitWidth)
        return Math.ceil(widest) + 1
    }
    readonly property real gridNaturalWidth: 3 * card.cellNaturalWidth + 2 * grid.columnSpacing
    readonly property real quoteNaturalWidth: Math.ceil(Math.max(priceMetrics.implicitWidth, changeRow.natural)) + 2
    readonly property bool sideBySide: body.shared >= card.quoteNaturalWidth + card.gridNaturalWidth
    readonly property real topLineHeight: Math.max(priceText.height, moreButton.height)

    implicitHeight: viewModel.summaryLoading ? 90
        : (sideBySide ? card.gridHeight : card.topLineHeight + TvrSpacing.x2 + card.gridHeight) + 2 * TvrSpacing.x3

    CircularProgress {
        anchors.centerIn: parent
        visible: card.viewModel.summaryLoading
        size: 24
        strokeWidth: 2.5
    }

    Item {
        id: body
        objectName: "stock-quote-summary-body"
        visible: !card.viewModel.summaryLoading
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        readonly property real spacing: TvrSpacing.x2
        // Beside the metrics: what price and metrics share, their proportions
        // kept where the figures leave room for them.
        readonly property real shared: width - moreButton.width - 2 * spacing
        readonly property real gridWidth: card.sideBySide
            ? Math.min(Math.max(shared * (card.roomy ? 15 / 24 : 12 / 20), card.gridNaturalWidth),
                       shared - card.quoteNaturalWidth)
            : width
        // The price line's room: the left column, or the top line beside the button.
        readonly property real quoteWidth: card.sideBySide ? shared - gridWidth : width - moreButton.width - spacing
        readonly property real quoteTop: card.sideBySide
            ? (height - priceText.height - changeRow.spacingY - changeRow.height) / 2
            : (card.topLineHeight - priceText.height) / 2

        TvrText {
            id: priceText
            objectName: "stock-quote-price"
            readonly property real fullSize: TvrTypography.statValue.size + TvrScreenUtil.fontValue(6)
            // On the top line the change keeps its own width while the price has half the line.
            readonly property real room: card.sideBySide ? body.quoteWidth
                : Math.max(body.quoteWidth - changeRow.natural - body.spacing, body.quoteWidth / 2)
            readonly property real fit: Math.min(1, (room - 1) / Math.max(1, priceMetrics.implicitWidth))
            y: body.quoteTop
            width: Math.min(room, Math.ceil(priceMetrics.implicitWidth) + 1)
            text: card.quote.priceText
            color: card.marketColor
            // Shrunk to fit (glyphs do not scale quite linearly, hence the margin), down
            // to 12 px; a figure still too long is cut, never drawn over the metrics.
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
            readonly property real spacingY: card.sideBySide ? 2 : 0
            x: card.sideBySide ? 0 : priceText.width + body.spacing
            // Below the price, or on its baseline.
            y: card.sideBySide ? priceText.y + priceText.height + spacingY
                               : priceText.y + priceText.baselineOffset - changeText.baselineOffset
            width: card.sideBySide ? body.quoteWidth : body.quoteWidth - x
            spacing: 8
            // Change and rate shrink alike when together they are wider than their room,
            // each taking its share; past the smallest size they are cut.
            readonly property real textWidth: changeMetrics.implicitWidth + rateMetrics.implicitWidth
            readonly property real natural: textWidth + spacing + 2
            readonly property real room: Math.max(0, width - spacing - 2)
            readonly property real shrink: textWidth > room ? room / textWidth : 1
            readonly property real fullSize: TvrTypography.bodyStrong.size * TvrTypography.textScale
            readonly property real fontSize: Math.max(card.smallestSize, fullSize * (shrink < 1 ? 0.96 * shrink : 1))

            // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
            Text {
                visible: false
                textFormat: Text.PlainText
                id: changeMetrics
                text: card.quote.changeText
                font: TvrTypography.font(changeRow.fullSize, 400)
            }
            // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
            Text {
                visible: false
                textFormat: Text.PlainText
                id: rateMetrics
                text: card.quote.changeRateText
                font: TvrTypography.font(changeRow.fullSize, 400)
            }
            TvrText {
                id: changeText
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
                anchors.baseline: changeText.baseline
                width: changeRow.shrink < 1 ? rateMetrics.implicitWidth * changeRow.shrink
                                           : Math.ceil(rateMetrics.implicitWidth) + 1
                text: card.quote.changeRateText
                textStyle: TvrTypography.bodyStrong
                font: TvrTypography.font(changeRow.fontSize, 400)
                color: card.changeColor
                elide: Text.ElideRight
            }
        }

        Grid {
            id: grid
            objectName: "stock-quote-metric-grid"
            x: card.sideBySide ? body.quoteWidth + body.spacing : 0
            y: card.sideBySide ? (body.height - height) / 2 : card.topLineHeight + body.spacing
            width: body.gridWidth
            height: card.gridHeight
            columns: 3
            columnSpacing: 6
            rowSpacing: 2
            Repeater {
                model: card.viewModel.compactMetrics
                delegate: MetricGridCell {
                    width: (body.gridWidth - 2 * grid.columnSpacing) / 3
                    height: 36
                    inline: true
                }
            }
        }

        ToolButton {
            id: moreButton
            objectName: "stock-quote-more-button"
            x: body.width - width
            y: card.sideBySide ? (body.height - height) / 2 : (card.topLineHeight - height) / 2
            width: 32
            height: 32
            ToolTip.text: "更多行情数据"
            ToolTip.visible: hovered
            contentItem: TvrIcon { glyph: "\ue5d4"; size: 20; color: TvrPalette.textSecondary } // more_vert
            onClicked: card.moreRequested()
        }
    }
}
