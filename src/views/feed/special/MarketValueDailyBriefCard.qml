pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The market-value daily brief card: the agent header, the bound company's
// market overview (snapshot, time trend and K-line, loaded once the card is
// first drawn), the daily brief with its history, and the analysis report
// with its action bar. Wide from a card width of 900.
Rectangle {
    id: root
    objectName: "market-value-daily-brief-card"
    required property MarketValueBriefCardState cardState
    // False while the card is made ahead of a scroll: its heavy parts are then
    // made over the next frames.
    property bool inView: true

    readonly property MarketValueOverviewState overview: root.cardState.overview
    readonly property bool wide: root.cardState.isWide(root.width)
    readonly property real sideMargin: TvrScreenUtil.spacingValue(root.wide ? 18 : 14)
    readonly property real gap: TvrScreenUtil.spacingValue(12)
    readonly property real contentWidth: Math.max(0, root.width - 2 * root.sideMargin)
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    readonly property color green: "#529F79"
    readonly property color panelFill: TvrPalette.dark ? TvrPalette.surfaceElevated : "#FDFBF9"

    implicitHeight: column.implicitHeight + TvrScreenUtil.spacingValue(18)
    radius: 16
    color: TvrPalette.surfaceElevated
    border.width: 1
    border.color: TvrPalette.accentBorder
    clip: true

    TvrBoxShadow {
        anchors.fill: parent
        z: -1
        radius: root.radius
        shadows: TvrPalette.cardShadow
        shapeCovered: true
    }
    Rectangle {
        objectName: "market-value-brief-accent-line"
        width: parent.width
        height: 3
        color: TvrPalette.accent
    }

    Column {
        id: column
        x: root.sideMargin
        y: TvrScreenUtil.spacingValue(16)
        width: root.contentWidth

        // Agent header: badge, title, description; the running status at the right.
        Item {
            id: header
            objectName: "market-value-agent-header"
            width: parent.width
            readonly property bool rowLayout: header.width >= 900
            height: Math.max(headerFlow.implicitHeight, running.implicitHeight)
            Flow {
                id: headerFlow
                width: header.width - 72
                spacing: TvrScreenUtil.spacingValue(10)
                Rectangle {
                    objectName: "market-value-brief-agent-badge"
                    width: badgeText.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
                    height: agentTitle.implicitHeight
                    radius: 8
                    color: TvrPalette.dark ? "transparent"
                                             : Qt.rgba(TvrPalette.accentSoft.r, TvrPalette.accentSoft.g, TvrPalette.accentSoft.b, 0.7)
                    border.width: 1
                    border.color: TvrPalette.dark ? TvrPalette.accent : TvrPalette.accentBorder
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: root.cardState.badge
                        textFormat: Text.PlainText
                        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                        color: TvrPalette.accentText
                    }
                }
                Text {
                    id: agentTitle
                    objectName: "market-value-agent-title"
                    width: Math.min(implicitWidth, headerFlow.width)
                    text: root.cardState.agentTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: "TvrNotoSerifSC"
                    font.pixelSize: TvrScreenUtil.fontValue(16)
                    font.weight: Font.ExtraBold
                    color: TvrPalette.textPrimary
                    transform: Translate { y: -1 }
                }
                Text {
                    objectName: "market-value-agent-description"
                    width: header.rowLayout ? Math.max(0, headerFlow.width - x) : Math.min(implicitWidth, headerFlow.width)
                    height: agentTitle.implicitHeight
                    verticalAlignment: Text.AlignVCenter
                    text: root.cardState.agentDescription
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                    color: TvrPalette.textTertiary
                }
            }
            Row {
                id: running
                objectName: "market-value-agent-running-status"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: root.green
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.cardState.runningStatus
                    textFormat: Text.PlainText
                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                    color: TvrPalette.successText
                }
            }
        }

        Item { width: 1; height: TvrScreenUtil.spacingValue(14) }
        Rectangle {
            objectName: "market-value-brief-header-divider"
            width: parent.width
            height: 1
            color: TvrPalette.accentBorder
        }
        Item { width: 1; height: TvrScreenUtil.spacingValue(14) }

        // Market overview.
        Column {
            id: overviewColumn
            objectName: "market-value-overview-panel"
            width: parent.width
            spacing: TvrScreenUtil.spacingValue(12)

            Item {
                width: parent.width
                height: root.wide ? Math.max(identity.height, stats.height) : identity.height + TvrScreenUtil.spacingValue(10) + stats.height
                Row {
                    id: identity
                    objectName: "market-value-stock-identity"
                    width: root.wide ? parent.width / 2 : parent.width
                    spacing: TvrScreenUtil.spacingValue(10)
                    Rectangle {
                        objectName: "market-value-stock-icon"
                        width: 40
                        height: 40
                        radius: 10
                        color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.1)
                        TvrIcon {
                            anchors.centerIn: parent
                            glyph: "\uead4" // candlestick_chart
                            size: 22
                            color: TvrPalette.accentText
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: identity.width - 50
                        Text {
                            objectName: "market-value-stock-name"
                            width: parent.width
                            text: root.cardState.stockName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TvrTypography.font(TvrScreenUtil.fontValue(16), Font.Bold)
                            color: TvrPalette.textPrimary
                        }
                        Text {
                            objectName: "market-value-stock-code"
                            visible: root.cardState.stockCode.length > 0
                            text: root.cardState.stockCode
                            textFormat: Text.PlainText
                            font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                            color: TvrPalette.textSecondary
                        }
                    }
                }
                Row {
                    id: stats
                    objectName: "market-value-overview-stats"
                    x: root.wide ? parent.width / 2 : 0
                    y: root.wide ? 0 : identity.height + TvrScreenUtil.spacingValue(10)
                    width: root.wide ? parent.width / 2 : parent.width
                    Repeater {
                        model: root.overview.statLabels.length
                        delegate: Column {
                            id: statCell
                            required property int index
                            readonly property int tone: root.overview.statTones[statCell.index]
                            width: stats.width / 3
                            spacing: 2
                            Text {
                                width: parent.width
                                text: root.overview.statLabels[statCell.index]
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Normal)
                                color: TvrPalette.textTertiary
                            }
                            Text {
                                objectName: "market-value-stat-value-" + statCell.index
                                width: parent.width - 4
                                height: TvrScreenUtil.fontValue(22)
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 9
                                text: root.overview.statValues[statCell.index]
                                textFormat: Text.PlainText
                                font: TvrTypography.font(TvrScreenUtil.fontValue(18), Font.Bold)
                                color: statCell.tone === MarketValueOverviewState.RiseStat ? TvrPalette.accentText
                                     : statCell.tone === MarketValueOverviewState.FallStat ? TvrPalette.successText
                                     : TvrPalette.textPrimary
                            }
                        }
                    }
                }
            }

            Row {
                objectName: "market-value-mobile-chart-tabs"
                visible: !root.wide
                width: parent.width
                height: visible ? 36 : 0
                Repeater {
                    model: [MarketValueOverviewState.Time, MarketValueOverviewState.Kline]
                    delegate: Rectangle {
                        id: tab
                        required property int modelData
                        readonly property bool time: tab.modelData === MarketValueOverviewState.Time
                        readonly property bool selected: root.overview.mobileChartTab === tab.modelData
                        objectName: "market-value-mobile-chart-tab-" + (tab.time ? "time" : "kline")
                        width: parent ? parent.width / 2 : 0
                        height: 36
                        color: tab.selected ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.06) : "transparent"
                        Behavior on color { ColorAnimation { duration: 160 } }
                        Accessible.role: Accessible.Button
                        Accessible.name: tabLabel.text
                        Accessible.checkable: true
                        Accessible.checked: tab.selected
                        Row {
                            anchors.centerIn: parent
                            spacing: 4
                            TvrIcon {
                                objectName: tab.objectName + "-icon"
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: tab.time ? "\ue6e1" : "\uead4"
                                size: 16
                                color: tab.selected ? TvrPalette.accentText : TvrPalette.textTertiary
                            }
                            Text {
                                id: tabLabel
                                anchors.verticalCenter: parent.verticalCenter
                                text: tab.time ? "分时图" : "K线图"
                                font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Bold)
                                color: tab.selected ? (TvrPalette.dark ? TvrPalette.textPrimary : TvrPalette.accentText)
                                                    : TvrPalette.textSecondary
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: tab.selected ? 2 : 1
                            color: tab.selected ? TvrPalette.accent : TvrPalette.border
                            Behavior on height { NumberAnimation { duration: 160 } }
                        }
                        TapHandler { onTapped: root.overview.selectMobileChartTab(tab.modelData) }
                    }
                }
            }

            IncubatedPart {
                width: parent.width
                needed: root.inView
                sourceComponent: Component {
                    // A panel is made when it is first shown and then kept: a narrow
                    // card shows one tab, and most never show the other.
                    Item {
                        id: charts
                        implicitHeight: root.wide ? Math.max(timePanel.implicitHeight, klinePanel.implicitHeight)
                                          : (root.overview.mobileChartTab === MarketValueOverviewState.Time ? timePanel.implicitHeight : klinePanel.implicitHeight)
                        function makeShownPanels() {
                            if (timePanel.shown && !timePanel.panel)
                                timePanel.panel = chartPanel.createObject(timePanel, { kind: MarketValueChartPanel.Time }) as Item
                            if (klinePanel.shown && !klinePanel.panel)
                                klinePanel.panel = chartPanel.createObject(klinePanel, { kind: MarketValueChartPanel.Kline }) as Item
                        }
                        Component.onCompleted: charts.makeShownPanels()

                        Item {
                            id: timePanel
                            readonly property bool shown: root.wide || root.overview.mobileChartTab === MarketValueOverviewState.Time
                            property Item panel: null
                            visible: shown
                            onShownChanged: charts.makeShownPanels()
                            width: root.wide ? (parent.width - root.gap) / 2 : parent.width
                            implicitHeight: panel ? panel.implicitHeight : 0
                        }
                        Item {
                            id: klinePanel
                            readonly property bool shown: root.wide || root.overview.mobileChartTab === MarketValueOverviewState.Kline
                            property Item panel: null
                            visible: shown
                            onShownChanged: charts.makeShownPanels()
                            x: root.wide ? (parent.width + root.gap) / 2 : 0
                            width: root.wide ? (parent.width - root.gap) / 2 : parent.width
                            implicitHeight: panel ? panel.implicitHeight : 0
                        }
                        // Made into its tab's box, which it fills in width.
                        Component {
                            id: chartPanel
                            MarketValueChartPanel {
                                width: parent ? parent.width : 0
                                overview: root.overview
                                wide: root.wide
                            }
                        }
                    }
                }
            }
        }

        Item { width: 1; height: TvrScreenUtil.spacingValue(14) }

        // The daily brief and the analysis report.
        IncubatedPart {
            width: parent.width
            needed: root.inView
            sourceComponent: Component {
                Item {
                    id: panels
                    objectName: root.wide ? "market-value-brief-desktop-layout" : "market-value-brief-mobile-layout"
                    readonly property real panelWidth: root.wide ? (width - root.gap) / 2 : width
                    readonly property real rowHeight: Math.max(briefPanel.implicitHeight, reportPanel.implicitHeight)
                    implicitHeight: root.wide ? rowHeight : briefPanel.implicitHeight + root.gap + reportPanel.implicitHeight

                    Rectangle {
                        id: briefPanel
                        objectName: "market-value-brief-daily-panel"
                        width: panels.panelWidth
                        height: root.wide ? panels.rowHeight : implicitHeight
                        implicitHeight: briefColumn.implicitHeight + 2 * TvrScreenUtil.spacingValue(14)
                        radius: 14
                        color: root.panelFill
                        border.width: 1
                        border.color: TvrPalette.border

                        Column {
                            id: briefColumn
                            x: TvrScreenUtil.spacingValue(14)
                            y: TvrScreenUtil.spacingValue(14)
                            width: parent.width - 2 * x
                            spacing: TvrScreenUtil.spacingValue(10)

                            Item {
                                id: briefHeader
                                readonly property bool stacked: root.cardState.stacksHeader(root.windowWidth, root.cardState.latestTime)
                                objectName: briefHeader.stacked ? "market-value-brief-daily-header-stacked" : "market-value-brief-daily-header-inline"
                                width: parent.width
                                height: briefHeader.stacked ? briefLead.height + 6 + briefTrail.height : Math.max(briefLead.height, briefTrail.height)
                                Row {
                                    id: briefLead
                                    spacing: 6
                                    TvrIcon {
                                        objectName: "market-value-brief-daily-icon"
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\uf071" // summarize
                                        size: 18
                                        color: TvrPalette.accentText
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "每日简报"
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                }
                                Row {
                                    id: briefTrail
                                    anchors.right: parent.right
                                    y: briefHeader.stacked ? briefLead.height + 6 : (parent.height - height) / 2
                                    spacing: 6
                                    Text {
                                        objectName: "market-value-brief-daily-time"
                                        visible: root.cardState.latestTime.length > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: root.cardState.latestTime
                                        textFormat: Text.PlainText
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                        color: TvrPalette.textTertiary
                                    }
                                    SpecialCardGeneratedStatusChip {
                                        objectName: "market-value-brief-daily-status"
                                        text: root.cardState.latestStatusText
                                    }
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
                            Rectangle {
                                objectName: "market-value-brief-latest"
                                width: parent.width
                                height: latestColumn.implicitHeight + 12
                                radius: 8
                                color: !root.cardState.latestHasReport ? "transparent"
                                     : latestTap.pressed ? "#24D97757" : latestHover.hovered ? "#18D97757" : "transparent"
                                Column {
                                    id: latestColumn
                                    x: 6
                                    y: 6
                                    width: parent.width - 12
                                    spacing: 4
                                    Text {
                                        width: parent.width
                                        text: root.cardState.latestSummary
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                        lineHeight: 1.4
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Normal)
                                        color: TvrPalette.textBody
                                    }
                                    Row {
                                        visible: root.cardState.latestHasReport
                                        anchors.right: parent.right
                                        SpecialCardButtonLabel {
                                            anchors.verticalCenter: parent.verticalCenter
                                            label: "查阅"
                                            color: TvrPalette.accentText
                                        }
                                        TvrIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            glyph: "\ue5cc" // chevron_right
                                            size: 20
                                            color: TvrPalette.accentText
                                        }
                                    }
                                }
                                HoverHandler {
                                    id: latestHover
                                    enabled: root.cardState.latestHasReport
                                    cursorShape: Qt.PointingHandCursor
                                }
                                TapHandler {
                                    id: latestTap
                                    enabled: root.cardState.latestHasReport
                                    onTapped: root.cardState.tapLatest()
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
                            Item {
                                width: parent.width
                                height: Math.max(historyHeading.implicitHeight, showAll.implicitHeight)
                                Text {
                                    id: historyHeading
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "历史报告"
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Bold)
                                    color: TvrPalette.textSecondary
                                }
                                SpecialCardViewAllButton {
                                    id: showAll
                                    objectName: "market-value-brief-show-all-history"
                                    visible: root.cardState.historyCount > 0
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    onPressed: root.cardState.viewHistory()
                                }
                            }
                            Column {
                                objectName: "market-value-brief-history-table"
                                width: parent.width
                                Item {
                                    objectName: "market-value-brief-history-empty"
                                    visible: root.cardState.historyRows.length === 0
                                    width: parent.width
                                    height: visible ? 42 : 0
                                    Text {
                                        anchors.centerIn: parent
                                        text: "暂无数据"
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                        color: TvrPalette.textTertiary
                                    }
                                }
                                Repeater {
                                    model: root.cardState.historyRows.length
                                    delegate: Rectangle {
                                        id: historyRow
                                        required property int index
                                        readonly property marketValueHistoryRowView row: root.cardState.historyRows[historyRow.index]
                                        objectName: "market-value-brief-history-" + historyRow.row.time
                                        width: parent ? parent.width : 0
                                        height: 42
                                        color: historyTap.pressed ? "#24D97757" : historyHover.hovered ? "#18D97757" : "transparent"
                                        Rectangle {
                                            visible: historyRow.index > 0
                                            width: parent.width
                                            height: 1
                                            color: TvrPalette.borderSubtle
                                        }
                                        Row {
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: 4
                                            width: parent.width - 8
                                            spacing: 6
                                            Rectangle {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 6
                                                height: 6
                                                radius: 3
                                                color: TvrPalette.borderStrong
                                            }
                                            Text {
                                                id: historyTime
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: historyRow.row.time
                                                textFormat: Text.PlainText
                                                font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.DemiBold)
                                                color: TvrPalette.textBody
                                            }
                                            Text {
                                                objectName: "market-value-brief-history-separator"
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: " · "
                                                color: TvrPalette.textTertiary
                                            }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: Math.max(0, parent.width - x)
                                                text: historyRow.row.summary
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Normal)
                                                color: TvrPalette.textBody
                                            }
                                        }
                                        HoverHandler {
                                            id: historyHover
                                            cursorShape: Qt.PointingHandCursor
                                        }
                                        TapHandler {
                                            id: historyTap
                                            onTapped: root.cardState.tapHistory(historyRow.index)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        id: reportPanel
                        objectName: "market-value-brief-report-panel"
                        x: root.wide ? panels.panelWidth + root.gap : 0
                        y: root.wide ? 0 : briefPanel.implicitHeight + root.gap
                        width: panels.panelWidth
                        height: root.wide ? panels.rowHeight : implicitHeight
                        implicitHeight: reportColumn.implicitHeight + TvrScreenUtil.spacingValue(12) + actionArea.implicitHeight + 2 * TvrScreenUtil.spacingValue(14)
                        radius: 14
                        color: root.panelFill
                        border.width: 1
                        border.color: TvrPalette.border

                        Column {
                            id: reportColumn
                            x: TvrScreenUtil.spacingValue(14)
                            y: TvrScreenUtil.spacingValue(14)
                            width: parent.width - 2 * x
                            spacing: TvrScreenUtil.spacingValue(8)

                            Item {
                                width: parent.width
                                height: Math.max(reportTitle.implicitHeight, updatedTag.height)
                                Row {
                                    width: parent.width - updatedTag.width - 8
                                    spacing: 6
                                    TvrIcon {
                                        objectName: "market-value-brief-report-icon"
                                        glyph: "\uef3e" // analytics
                                        size: 18
                                        color: TvrPalette.accentText
                                    }
                                    Text {
                                        id: reportTitle
                                        width: parent.width - x
                                        text: root.cardState.reportTitle
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                }
                                Rectangle {
                                    id: updatedTag
                                    anchors.right: parent.right
                                    width: updatedText.implicitWidth + 12
                                    height: updatedText.implicitHeight + 4
                                    radius: 6
                                    color: TvrPalette.surface
                                    border.width: 1
                                    border.color: TvrPalette.accentBorder
                                    Text {
                                        id: updatedText
                                        anchors.centerIn: parent
                                        text: "已更新"
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                                        color: TvrPalette.accentText
                                    }
                                }
                            }
                            Text {
                                objectName: "market-value-brief-report-meta"
                                visible: root.cardState.hasCoreConclusion && text.length > 0
                                width: parent.width
                                text: root.cardState.reportMeta
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                color: TvrPalette.textSecondary
                            }
                            Rectangle {
                                visible: root.cardState.hasCoreConclusion
                                width: parent.width
                                height: 1
                                color: TvrPalette.borderSubtle
                            }
                            Column {
                                objectName: "market-value-brief-core-section"
                                width: parent.width
                                spacing: 4
                                Text {
                                    objectName: "market-value-brief-core-heading"
                                    text: "核心结论"
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Bold)
                                    color: TvrPalette.accentText
                                }
                                Text {
                                    width: parent.width
                                    text: root.cardState.coreConclusion
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    lineHeight: 1.4
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Normal)
                                    color: TvrPalette.textBody
                                }
                            }
                            Text {
                                objectName: "market-value-brief-suggestions-heading"
                                text: root.cardState.suggestionsHeading
                                font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Bold)
                                color: TvrPalette.textSecondary
                            }
                            Text {
                                objectName: "market-value-brief-suggestions-empty"
                                visible: root.cardState.suggestionTitles.length === 0
                                text: "暂无数据"
                                font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                color: TvrPalette.textTertiary
                            }
                            Column {
                                width: parent.width
                                Repeater {
                                    model: root.cardState.suggestionTitles
                                    delegate: Item {
                                        id: suggestion
                                        required property int index
                                        required property string modelData
                                        width: parent ? parent.width : 0
                                        height: 34
                                        Rectangle {
                                            visible: suggestion.index > 0
                                            width: parent.width
                                            height: 1
                                            color: TvrPalette.borderSubtle
                                        }
                                        Row {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width
                                            spacing: 8
                                            Rectangle {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 6
                                                height: 6
                                                radius: 3
                                                color: TvrPalette.accent
                                            }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: parent.width - 14
                                                text: suggestion.modelData
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Bold)
                                                color: TvrPalette.textPrimary
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        // The action bar sits at the bottom of the panel.
                        Column {
                            id: actionArea
                            x: TvrScreenUtil.spacingValue(14)
                            y: parent.height - implicitHeight - TvrScreenUtil.spacingValue(14)
                            width: parent.width - 2 * x
                            spacing: 8
                            Rectangle {
                                objectName: "market-value-brief-action-divider"
                                width: parent.width
                                height: 1
                                color: TvrPalette.borderSubtle
                            }
                            Item {
                                id: actionBar
                                width: parent.width
                                height: Math.max(planLeft.visible ? planLeft.height : 0, others.implicitHeight)
                                readonly property marketValueBriefButtonView plan: root.cardState.planButton
                                MarketValueBriefActionButton {
                                    id: planLeft
                                    objectName: "market-value-brief-restructuring-plan-action"
                                    visible: root.cardState.hasPlanButton && root.cardState.planAtLeft
                                    label: actionBar.plan.label
                                    accent: true
                                    enabled_: actionBar.plan.enabled
                                    tappable: actionBar.plan.tappable
                                    feedbackKey: "market-value-brief-restructuring-plan-action-feedback"
                                    onTapped: root.cardState.tapPlan()
                                }
                                Flow {
                                    id: others
                                    x: planLeft.visible ? planLeft.width + 8 : 0
                                    width: parent.width - x
                                    spacing: 8
                                    layoutDirection: Qt.RightToLeft
                                    Repeater {
                                        model: root.cardState.actionButtons.length
                                        delegate: MarketValueBriefActionButton {
                                            id: actionButton
                                            required property int index
                                            // Right-to-left flow: the first button stands at the right end, so take them from the end.
                                            readonly property int buttonIndex: root.cardState.actionButtons.length - 1 - actionButton.index
                                            readonly property marketValueBriefButtonView button: root.cardState.actionButtons[actionButton.buttonIndex]
                                            objectName: "market-value-brief-action-" + actionButton.button.key
                                            label: actionButton.button.label
                                            primary: actionButton.button.primary
                                            accent: actionButton.button.accent
                                            enabled_: actionButton.button.enabled
                                            tappable: actionButton.button.tappable
                                            feedbackKey: "market-value-brief-action-feedback-" + actionButton.button.key
                                            onTapped: root.cardState.tapAction(actionButton.buttonIndex)
                                        }
                                    }
                                    MarketValueBriefActionButton {
                                        objectName: "market-value-brief-restructuring-plan-action"
                                        visible: root.cardState.hasPlanButton && !root.cardState.planAtLeft
                                        label: actionBar.plan.label
                                        primary: true
                                        enabled_: actionBar.plan.enabled
                                        tappable: actionBar.plan.tappable
                                        feedbackKey: "market-value-brief-restructuring-plan-action-feedback"
                                        onTapped: root.cardState.tapPlan()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
