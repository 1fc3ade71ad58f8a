pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import TvrTerminal

// One panel of the agent workbench card, by name: investor questions,
// investor materials, daily report, proofreading results, sensitive monitor
// or intelligence center. Selections and the loading flag live in the card's
// state, not here, so a delegate that is rebuilt keeps them.
Item {
    id: root
    required property AgentWorkbenchCardState cardState
    required property int panel // AgentWorkbenchCardState.Panel
    property bool wide: false
    // The window's width: a narrow window stacks the daily report header.
    property real windowWidth: 1000

    readonly property bool contained: root.panel === AgentWorkbenchCardState.DailyReportPanel
    readonly property real minHeight: root.contained ? TvrScreenUtil.spacingValue(root.cardState.dailyMinHeight)
                                                     : (root.panel === AgentWorkbenchCardState.MaterialsPanel && !root.wide ? 0 : TvrScreenUtil.spacingValue(270))
    readonly property real inset: TvrScreenUtil.spacingValue(12)

    implicitHeight: Math.max(root.minHeight, frame.implicitHeight)

    function toneColor(tone: int): color {
        if (tone === SpecialCardTone.Green)
            return TvrPalette.successText
        if (tone === SpecialCardTone.Warning)
            return TvrPalette.warningText
        if (tone === SpecialCardTone.Accent)
            return TvrPalette.accentText
        return TvrPalette.textTertiary
    }

    Rectangle {
        id: frame
        objectName: root.contained ? "agent-workbench-contained-panel" : ""
        width: root.width
        height: root.height
        implicitHeight: content.implicitHeight + (root.contained ? 2 * root.inset : TvrScreenUtil.spacingValue(10))
        radius: root.contained ? 8 : 0
        color: root.contained ? Qt.rgba(TvrPalette.surfaceSubtle.r, TvrPalette.surfaceSubtle.g, TvrPalette.surfaceSubtle.b, 0.6)
                              : "transparent"
        border.width: root.contained ? 1 : 0
        border.color: TvrPalette.borderSubtle

        Rectangle {
            objectName: "agent-workbench-panel-top-border"
            visible: !root.contained
            width: parent.width
            height: 1
            color: root.panel === AgentWorkbenchCardState.SensitivePanel ? TvrPalette.borderSubtle : TvrPalette.border
        }

        Column {
            id: content
            x: root.contained ? root.inset : 0
            y: root.contained ? root.inset : TvrScreenUtil.spacingValue(10)
            width: frame.width - 2 * x

            // The panel this one shows; only it is made.
            Repeater {
                model: [root.panel]
                delegate: DelegateChooser {
                    role: "modelData"

                    // Investor questions.
                    DelegateChoice {
                        roleValue: AgentWorkbenchCardState.QuestionsPanel
                        delegate: Column {
                            objectName: "agent-workbench-questions-panel"
                            width: content.width
                            Item {
                                visible: root.cardState.questionTabs.length > 0
                                width: parent.width
                                height: Math.max(questionTabs.implicitHeight, questionsAll.implicitHeight)
                                WorkbenchTabs {
                                    id: questionTabs
                                    width: parent.width - questionsAll.width - TvrScreenUtil.spacingValue(6)
                                    anchors.verticalCenter: parent.verticalCenter
                                    tabs: root.cardState.questionTabs
                                    selectedKey: root.cardState.questionSelectedTab
                                    onTabChosen: key => root.cardState.selectTab(AgentWorkbenchCardState.QuestionsPanel, key)
                                }
                                SpecialCardViewAllButton {
                                    id: questionsAll
                                    objectName: "agent-workbench-view-all-" + root.cardState.questionSelectedTab
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    enabled: root.cardState.questionViewAllEnabled
                                    onPressed: root.cardState.openQuestionsViewAll()
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
                            WorkbenchRowList {
                                width: parent.width
                                rows: root.cardState.questionRows
                                emptyText: "暂无互动问题"
                                showStatus: true
                                showSubtitle: true
                                menuKind: WorkbenchRowList.InvestorMenu
                                onRowTapped: index => root.cardState.tapRow(AgentWorkbenchCardState.QuestionsPanel, index)
                                onAskAiChosen: index => root.cardState.askAi(index)
                            }
                        }
                    }

                    // Investor materials.
                    DelegateChoice {
                        roleValue: AgentWorkbenchCardState.MaterialsPanel
                        delegate: Column {
                            objectName: "agent-workbench-materials-panel"
                            width: content.width
                            spacing: TvrScreenUtil.spacingValue(6)
                            Item {
                                width: parent.width
                                height: Math.max(TvrScreenUtil.spacingValue(30), filter.height)
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - filter.width - TvrScreenUtil.spacingValue(8)
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    TvrIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\ue0af" // business_center
                                        size: TvrScreenUtil.spacingValue(18)
                                        color: TvrPalette.accentText
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - x
                                        text: root.cardState.materialTitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                }
                                SpecialCardTypeFilter {
                                    id: filter
                                    objectName: "agent-workbench-investor-material-filter"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: root.cardState.materialFilterLabel
                                    options: root.cardState.materialFilterOptions
                                    loading: root.cardState.materialLoading
                                    loadingKey: "agent-workbench-investor-material-filter-loading"
                                    enabled: root.cardState.materialFilterEnabled
                                    idleToolTip: "筛选投资者互动物料"
                                    onChosen: value => root.cardState.selectMaterialType(value)
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
                            Rectangle {
                                width: parent.width
                                height: materialRows.implicitHeight
                                radius: 8
                                clip: true
                                color: Qt.rgba(TvrPalette.surfaceSubtle.r, TvrPalette.surfaceSubtle.g, TvrPalette.surfaceSubtle.b, 0.6)
                                WorkbenchRowList {
                                    id: materialRows
                                    width: parent.width
                                    rows: root.cardState.materialRows
                                    emptyText: "暂无互动材料"
                                    showSubtitle: true
                                    showAccentBar: true
                                    menuKind: WorkbenchRowList.ActionsMenu
                                    metaWeight: Font.Medium
                                    onRowTapped: index => root.cardState.tapRow(AgentWorkbenchCardState.MaterialsPanel, index)
                                    onActionChosen: (index, actionIndex) => root.cardState.tapRowAction(AgentWorkbenchCardState.MaterialsPanel, index, actionIndex)
                                }
                            }
                            SpecialCardPagination {
                                objectName: "agent-workbench-pagination"
                                visible: root.cardState.showsMaterialPagination
                                width: parent.width
                                height: visible ? implicitHeight : 0
                                keyPrefix: "agent-workbench-pagination"
                                page: root.cardState.materialPage
                                pageCount: root.cardState.materialPageCount
                                onPageChosen: page => root.cardState.selectMaterialPage(page)
                            }
                        }
                    }

                    // Intelligence center.
                    DelegateChoice {
                        roleValue: AgentWorkbenchCardState.IntelligencePanel
                        delegate: Column {
                            objectName: "agent-workbench-intelligence-center-panel"
                            width: content.width
                            Item {
                                visible: root.cardState.intelligenceTabs.length > 0
                                width: parent.width
                                height: Math.max(intelligenceTabs.implicitHeight, scanning.implicitHeight)
                                WorkbenchTabs {
                                    id: intelligenceTabs
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - (scanning.visible ? scanning.width + TvrScreenUtil.spacingValue(6) : 0)
                                    tabs: root.cardState.intelligenceTabs
                                    selectedKey: root.cardState.intelligenceSelectedTab
                                    onTabChosen: key => root.cardState.selectTab(AgentWorkbenchCardState.IntelligencePanel, key)
                                }
                                WorkbenchScanningIndicator {
                                    id: scanning
                                    objectName: "agent-workbench-intelligence-scanning-status"
                                    visible: root.wide
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    dotKey: "agent-workbench-intelligence-scanning-icon"
                                    labelKey: "agent-workbench-intelligence-scanning-label"
                                }
                            }
                            Rectangle {
                                visible: root.cardState.intelligenceTabs.length > 0
                                width: parent.width
                                height: 1
                                color: TvrPalette.borderSubtle
                            }
                            WorkbenchRowList {
                                width: parent.width
                                rows: root.cardState.intelligenceRows
                                emptyText: "扫描结果生成后将在此展示"
                                showStock: true
                                onRowTapped: index => root.cardState.tapRow(AgentWorkbenchCardState.IntelligencePanel, index)
                            }
                        }
                    }

                    // Daily report.
                    DelegateChoice {
                        roleValue: AgentWorkbenchCardState.DailyReportPanel
                        delegate: Column {
                            id: daily
                            objectName: "agent-workbench-daily-report-panel"
                            width: content.width
                            spacing: TvrScreenUtil.spacingValue(8)
                            readonly property bool stacked: root.cardState.stacksDailyHeader(root.windowWidth, root.cardState.dailyUpdatedAt)

                            Item {
                                objectName: daily.stacked ? "agent-workbench-daily-report-header-stacked"
                                                          : "agent-workbench-daily-report-header-inline"
                                width: parent.width
                                height: daily.stacked ? dailyLead.height + TvrScreenUtil.spacingValue(4) + dailyTrail.height
                                                      : Math.max(dailyLead.height, dailyTrail.height)
                                Row {
                                    id: dailyLead
                                    width: daily.stacked ? parent.width : parent.width - dailyTrail.width - TvrScreenUtil.spacingValue(8)
                                    height: Math.max(TvrScreenUtil.spacingValue(24), dailyTitle.implicitHeight)
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    TvrIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: root.cardState.variantKind === AgentWorkbenchCardState.DisclosureComplianceVariant ? "\ueaf6" // balance
                                             : root.cardState.variantKind === AgentWorkbenchCardState.SentimentMonitoringVariant ? "\ue51e" // sensors
                                             : "\uf04f" // radar
                                        size: TvrScreenUtil.spacingValue(18)
                                        color: TvrPalette.accentText
                                    }
                                    Text {
                                        id: dailyTitle
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: dailyLead.width - x
                                        text: root.cardState.dailyTitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                }
                                Row {
                                    id: dailyTrail
                                    anchors.right: parent.right
                                    y: daily.stacked ? dailyLead.height + TvrScreenUtil.spacingValue(4) : (parent.height - height) / 2
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    Text {
                                        objectName: "agent-workbench-daily-report-time"
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: root.cardState.dailyUpdatedAt.length > 0
                                        text: root.cardState.dailyUpdatedAt
                                        textFormat: Text.PlainText
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.DemiBold)
                                        color: TvrPalette.textTertiary
                                    }
                                    SpecialCardGeneratedStatusChip {
                                        objectName: "agent-workbench-daily-report-generated-status"
                                        text: "已生成"
                                    }
                                }
                            }

                            Rectangle {
                                id: latest
                                objectName: "agent-workbench-daily-report-latest"
                                visible: root.cardState.dailySummary.length > 0
                                width: parent.width
                                height: visible ? latestColumn.implicitHeight + TvrScreenUtil.spacingValue(12) : 0
                                radius: 8
                                color: !root.cardState.dailyHasLatest ? "transparent"
                                     : latestTap.pressed ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0x24 / 255)
                                     : latestHover.hovered ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0x18 / 255)
                                     : "transparent"
                                Accessible.role: root.cardState.dailyHasLatest ? Accessible.Button : Accessible.StaticText
                                Accessible.name: root.cardState.dailySummary
                                Column {
                                    id: latestColumn
                                    x: TvrScreenUtil.spacingValue(6)
                                    y: TvrScreenUtil.spacingValue(6)
                                    width: parent.width - 2 * x
                                    spacing: TvrScreenUtil.spacingValue(4)
                                    Text {
                                        objectName: "agent-workbench-daily-report-summary"
                                        width: parent.width
                                        text: root.cardState.dailySummary
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 4
                                        elide: Text.ElideRight
                                        lineHeight: 1.5
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                    Row {
                                        objectName: "agent-workbench-daily-report-view-report"
                                        visible: root.cardState.dailyHasLatest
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
                                    enabled: root.cardState.dailyHasLatest
                                    cursorShape: Qt.PointingHandCursor
                                }
                                TapHandler {
                                    id: latestTap
                                    enabled: root.cardState.dailyHasLatest
                                    onTapped: root.cardState.tapLatest()
                                }
                            }

                            Item {
                                visible: root.cardState.dailyShowsEmpty
                                width: parent.width
                                height: visible ? TvrScreenUtil.spacingValue(112) : 0
                                Text {
                                    objectName: "agent-workbench-daily-report-empty"
                                    anchors.centerIn: parent
                                    text: root.cardState.dailyEmptyText
                                    textFormat: Text.PlainText
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                    color: TvrPalette.textTertiary
                                }
                            }

                            Column {
                                visible: root.cardState.dailyHistoryRows.length > 0
                                width: parent.width
                                Rectangle { width: parent.width; height: 1; color: TvrPalette.border }
                                WorkbenchSectionHeader {
                                    width: parent.width
                                    title: "历史报告"
                                    viewAllLabel: "全部"
                                    viewAllKey: "agent-workbench-history-view-all"
                                    onViewAll: root.cardState.viewHistory()
                                }
                                WorkbenchRowList {
                                    width: parent.width
                                    rows: root.cardState.dailyHistoryRows
                                    compact: true
                                    inlineTime: true
                                    historyStyle: true
                                    showSubtitle: true
                                    onRowTapped: index => root.cardState.tapRow(AgentWorkbenchCardState.DailyReportPanel, index)
                                }
                            }
                        }
                    }

                    // Proofreading results.
                    DelegateChoice {
                        roleValue: AgentWorkbenchCardState.ReviewPanel
                        delegate: Column {
                            objectName: "agent-workbench-review-results-panel"
                            width: content.width
                            WorkbenchSectionHeader {
                                width: parent.width
                                glyph: "\uf0c5" // fact_check
                                title: root.cardState.reviewTitle
                                statusText: root.cardState.reviewStatusText
                                statusTint: root.toneColor(root.cardState.reviewStatusTone)
                            }
                            Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
                            WorkbenchRowList {
                                width: parent.width
                                rows: root.cardState.reviewRows
                                emptyText: "暂无审核结果"
                                showStatus: true
                                showSubtitle: true
                                menuKind: WorkbenchRowList.ActionsMenu
                                onRowTapped: index => root.cardState.tapRow(AgentWorkbenchCardState.ReviewPanel, index)
                                onActionChosen: (index, actionIndex) => root.cardState.tapRowAction(AgentWorkbenchCardState.ReviewPanel, index, actionIndex)
                            }
                        }
                    }

                    // Sensitive monitor.
                    DelegateChoice {
                        roleValue: AgentWorkbenchCardState.SensitivePanel
                        delegate: Column {
                            objectName: "agent-workbench-sensitive-monitor-panel"
                            width: content.width
                            Item {
                                width: parent.width
                                height: Math.max(TvrScreenUtil.spacingValue(30), sensitiveActions.height)
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - sensitiveActions.width - TvrScreenUtil.spacingValue(8)
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    TvrIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\ue9e0" // shield
                                        size: TvrScreenUtil.spacingValue(18)
                                        color: TvrPalette.accentText
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - x
                                        text: root.cardState.sensitiveTitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                }
                                Row {
                                    id: sensitiveActions
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    WorkbenchScanningIndicator {
                                        objectName: "agent-workbench-sensitive-monitor-scanning-status"
                                        visible: root.wide
                                        anchors.verticalCenter: parent.verticalCenter
                                        dotKey: "agent-workbench-sensitive-monitor-scanning"
                                        labelKey: "agent-workbench-sensitive-monitor-scanning-label"
                                    }
                                    SpecialCardViewAllButton {
                                        objectName: "agent-workbench-sensitive-monitor-view-all"
                                        anchors.verticalCenter: parent.verticalCenter
                                        labelKey: "agent-workbench-sensitive-monitor-view-all-label"
                                        arrowKey: "agent-workbench-sensitive-monitor-view-all-arrow"
                                        onPressed: root.cardState.openSensitiveViewAll()
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "agent-workbench-sensitive-monitor-header-divider"
                                width: parent.width
                                height: 1
                                color: TvrPalette.borderSubtle
                            }
                            WorkbenchRowList {
                                width: parent.width
                                rows: root.cardState.sensitiveRows
                                emptyText: "暂无敏感舆情"
                                showSubtitle: true
                                showLevel: true
                                onRowTapped: index => root.cardState.tapRow(AgentWorkbenchCardState.SensitivePanel, index)
                            }
                        }
                    }
                }
            }
        }
    }
}
