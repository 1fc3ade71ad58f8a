pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// One listed company: the quote summary, the market chart with its tabs and
// order book, and the slot of its knowledge sources. Pushed at
// "/stocks/current/<code>", or embedded in the desktop main pane (then always
// the wide layout). A blank code shows the bound company and follows it.
Page {
    id: page
    objectName: "stock-detail-page"
    property string location
    property string stockCode
    property bool embedded: false
    // The host is on screen (the home screen for the embedded page).
    property bool hostActive: true
    // The embedded page's close; the pushed page pops itself with false.
    signal closeRequested()
    // The embedded page hands a reply suggestion (HdyReplySuggestion) to its host.
    signal replySuggestionRequested(var suggestion)

    readonly property bool wide: page.embedded || page.width >= 900
    readonly property real inset: TvrAdaptive.horizontalPadding
    readonly property real maxBodyWidth: page.wide ? 1180 : (TvrAdaptive.dialogMaxWidth > 0 ? TvrAdaptive.dialogMaxWidth : page.width)
    readonly property real bodyWidth: Math.min(page.maxBodyWidth, page.width - 2 * page.inset)
    readonly property bool stackActive: page.StackView.view === null || page.StackView.status === StackView.Active
    readonly property bool windowShown: page.Window.window !== null && page.Window.window.visibility !== Window.Minimized
        && page.Window.window.visibility !== Window.Hidden

    title: vm.displayName
    background: Rectangle { color: TvrPalette.background }

    readonly property StockDetailViewModel vm: StockDetailViewModel {
        services: AppServices
        stockCode: page.stockCode
        active: page.visible && page.hostActive && page.stackActive && page.windowShown
    }

    // The pushed page closes with the suggestion as its result.
    function handleReplySuggestion(suggestion) {
        if (page.embedded)
            page.replySuggestionRequested(suggestion)
        else
            AppNavigation.pop(suggestion)
    }

    // The back control's action, which the navigator's back keys take too.
    function goBack() {
        if (page.embedded)
            page.closeRequested()
        else
            AppNavigation.pop(false)
    }

    header: ToolBar {
        objectName: "stock-detail-app-bar"
        topPadding: 6
        bottomPadding: 6
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "stock-detail-back"
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: page.goBack()
            }
            Column {
                Layout.fillWidth: true
                TvrText {
                    objectName: "stock-detail-title-name"
                    width: parent.width
                    text: page.vm.displayName
                    textStyle: TvrTypography.pageTitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                TvrText {
                    objectName: "stock-detail-title-code"
                    visible: text.length > 0
                    text: page.vm.displayCode
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                }
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "stock-detail-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(content.implicitHeight + 8, height + 1)
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: (scroller.width - width) / 2
            y: 4
            width: page.bodyWidth
            spacing: TvrAdaptive.sectionGap

            StockDetailError {
                Layout.fillWidth: true
                visible: page.vm.showErrorPanel
                message: page.vm.errorMessage
                onRetryRequested: page.vm.retry()
            }

            WebStockDetailContent {
                Layout.fillWidth: true
                visible: page.wide && !page.vm.showErrorPanel
                viewModel: page.vm
            }

            QuoteSummaryCard {
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: !page.wide && !page.vm.showErrorPanel
                viewModel: page.vm
                onMoreRequested: marketDataSheet.open()
            }
            MarketChartCard {
                Layout.fillWidth: true
                visible: !page.wide && !page.vm.showErrorPanel
                viewModel: page.vm
                chartHeight: 260
                orderBookWidth: 118
            }

            // The knowledge sources of the shown company go here.
            Item {
                id: knowledgeSlot
                objectName: "stock-knowledge-source-section"
                property string stockCode: page.vm.shownCode
                Layout.fillWidth: true
                Layout.preferredHeight: section.implicitHeight
                visible: !page.vm.showErrorPanel

                StockKnowledgeSourceSection {
                    id: section
                    width: knowledgeSlot.width
                    stockCode: knowledgeSlot.stockCode
                    onReplySuggestionRequested: suggestion => page.handleReplySuggestion(suggestion)
                }
            }

            Item {
                Layout.preferredHeight: TvrSpacing.x6
            }
        }
    }

    PullToRefresh {
        anchors.fill: scroller
        flickable: scroller
        busy: page.vm.refreshing
        onRefreshRequested: page.vm.refresh()
    }

    MarketDataSheet {
        id: marketDataSheet
        viewModel: page.vm
    }
}
