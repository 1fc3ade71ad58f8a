pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/stocks/<code>/comparables?name=…": the target company's pool of comparable
// companies. Narrow: search panel and tiles; from 900 wide: header with the
// figures and a table. Scrolling to within 160 of the end loads the next page.
Page {
    id: page
    objectName: "comparable-company-page"
    required property string location
    required property string stockCode
    // The target's name; empty when the location has none.
    required property string name

    readonly property bool wide: page.width >= 900
    readonly property real inset: TvrAdaptive.horizontalPadding
    readonly property real bodyWidth: Math.min(page.wide ? 1120 : 760, page.width - 2 * page.inset)

    title: "可比公司管理"
    background: Rectangle { color: TvrPalette.background }

    readonly property ComparableCompanyViewModel vm: ComparableCompanyViewModel {
        services: AppServices
        targetCode: page.stockCode
        targetName: page.name
    }

    // A pool known to be empty is restored at once; any other (listed, or
    // unknown after a failed load) is replaced only after a yes.
    function askReset() {
        if (page.vm.resetNeedsConfirmation)
            resetDialog.open()
        else
            page.vm.resetPool()
    }
    function askDelete(companyId: string) {
        deleteDialog.companyId = companyId
        deleteDialog.open()
    }

    header: ToolBar {
        objectName: "comparable-company-app-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "comparable-company-back"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                Layout.fillWidth: true
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
            }
            Button {
                objectName: "comparable-company-reset"
                Layout.rightMargin: 8
                flat: true
                text: "恢复默认"
                enabled: !page.vm.isMutating
                onClicked: page.askReset()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "comparable-company-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(content.implicitHeight + 2 * TvrScreenUtil.spacingValue(16), height)
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: {
            if (scroller.contentY >= scroller.contentHeight - scroller.height - 160)
                page.vm.requestMore()
        }

        ColumnLayout {
            id: content
            x: (scroller.width - width) / 2
            y: TvrScreenUtil.spacingValue(16)
            width: page.bodyWidth
            spacing: TvrScreenUtil.spacingValue(page.wide ? 16 : 12)

            ComparableWebHeader {
                Layout.fillWidth: true
                visible: page.wide
                viewModel: page.vm
                onResetRequested: page.askReset()
            }
            ComparableSearchPanel {
                Layout.fillWidth: true
                visible: !page.wide
                viewModel: page.vm
            }

            // Exactly one view of the pool's state.
            Item {
                objectName: "comparable-company-loading"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(160, scroller.height - content.y - 200)
                visible: page.vm.poolState === ComparableCompanyViewModel.Loading
                CircularProgress { anchors.centerIn: parent; size: 32; strokeWidth: 3 }
            }
            ComparableEmptyState {
                objectName: "comparable-company-error"
                Layout.fillWidth: true
                Layout.preferredHeight: 280
                visible: page.vm.poolState === ComparableCompanyViewModel.Error
                glyph: "\ue000" // error
                message: page.vm.errorMessage
                actionLabel: "重试"
                onActionTriggered: page.vm.requestRefresh()
            }
            ComparableEmptyState {
                objectName: "comparable-company-empty-pool"
                Layout.fillWidth: true
                Layout.preferredHeight: 280
                visible: !page.wide && page.vm.poolState === ComparableCompanyViewModel.Empty
                glyph: "\ue153" // flag
                message: "暂无可比公司"
                actionLabel: "恢复默认"
                onActionTriggered: page.askReset()
            }
            ComparableWebCompanyTable {
                Layout.fillWidth: true
                visible: page.wide && (page.vm.poolState === ComparableCompanyViewModel.Empty
                                      || page.vm.poolState === ComparableCompanyViewModel.Listed)
                viewModel: page.vm
                onDeleteRequested: companyId => page.askDelete(companyId)
                onResetRequested: page.askReset()
            }
            ColumnLayout {
                objectName: "comparable-company-list"
                Layout.fillWidth: true
                visible: !page.wide && page.vm.poolState === ComparableCompanyViewModel.Listed
                spacing: TvrScreenUtil.spacingValue(8)
                Repeater {
                    model: page.wide ? null : page.vm.companies
                    delegate: ComparableCompanyTile {
                        id: tile
                        required property int index
                        objectName: "comparable-company-tile-" + tile.companyId
                        Layout.fillWidth: true
                        position: tile.index + 1
                        busy: page.vm.isMutating
                            || (page.vm.isChartMutating && page.vm.chartMutatingId === tile.companyId)
                        onDeleteRequested: page.askDelete(tile.companyId)
                        onChartChanged: show => page.vm.changeChart(tile.companyId, show)
                    }
                }
                ComparableLoadMoreIndicator {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    viewModel: page.vm
                }
            }
        }
    }

    PullToRefresh {
        anchors.fill: scroller
        flickable: scroller
        busy: page.vm.isLoading
        onRefreshRequested: page.vm.requestRefresh()
    }

    ComparableConfirmDialog {
        id: deleteDialog
        objectName: "comparable-company-delete-dialog"
        property string companyId
        title: "删除可比公司"
        // The question of the company being asked about; set before the dialog opens.
        message: page.vm.deletePrompt(deleteDialog.companyId)
        confirmLabel: "删除"
        onConfirmed: page.vm.deleteCompanyById(deleteDialog.companyId)
    }
    ComparableConfirmDialog {
        id: resetDialog
        objectName: "comparable-company-reset-dialog"
        title: "恢复默认可比公司"
        message: "当前自选公司将被替换为默认列表，确定继续吗？"
        confirmLabel: "恢复默认"
        onConfirmed: page.vm.resetPool()
    }
}
