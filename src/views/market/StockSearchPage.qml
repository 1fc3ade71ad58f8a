import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/stocks/search": search a company and bind the account to it. Closes with
// the result true after a switch; the opener re-reads the bound company.
Page {
    id: page
    objectName: "stock-search-page"
    required property string location
    readonly property bool canSwitch: StockContext.canSwitchCompany
    readonly property real contentMaxWidth: width >= 1024 ? 1040 : (width >= 900 ? 920 : width)

    title: "搜索股票"
    background: Rectangle { color: TvrPalette.background }

    // The page's own search state, built once the page is created.
    readonly property StockSearchViewModel vm: StockSearchViewModel {
        services: AppServices
        onSwitched: AppNavigation.pop(true)
    }

    header: ToolBar {
        objectName: "stock-search-app-bar"
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "stock-search-back"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                Layout.fillWidth: true
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
            }
        }
    }

    ColumnLayout {
        id: body
        objectName: "stock-search-body"
        width: page.contentMaxWidth
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 12

        CurrentBindingBanner {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            title: StockContext.stockName.length > 0 ? StockContext.stockName : "未绑定股票"
            stockCode: StockContext.stockCode
        }

        StockSearchField {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: page.canSwitch
            viewModel: page.vm
            loading: page.vm.isLoading
            onSubmitted: page.vm.submit()
        }

        // One view per state; the state's own shows, first match wins in the
        // order the page lists its states.
        Item {
            id: content
            objectName: "stock-search-content"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            readonly property int shown: page.vm.contentState

            CenteredState {
                anchors.fill: parent
                visible: !page.canSwitch || (content.shown !== StockSearchViewModel.History
                                             && content.shown !== StockSearchViewModel.Results)
                objectName: !visible ? "stock-search-state"
                    : "stock-search-state-" + (page.canSwitch ? page.vm.contentStateKey : "locked")
                busy: page.canSwitch && content.shown === StockSearchViewModel.Loading
                glyph: !page.canSwitch ? "\ue897" // lock
                    : content.shown === StockSearchViewModel.Error ? "\ue001" // error
                    : content.shown === StockSearchViewModel.Empty ? "\uea76" // search_off
                    : "\ue8b6" // search
                message: !page.canSwitch ? "上市公司用户不能切换公司"
                    : content.shown === StockSearchViewModel.Error ? page.vm.errorMessage
                    : content.shown === StockSearchViewModel.Loading ? "正在搜索股票"
                    : content.shown === StockSearchViewModel.Hint ? "输入公司名称或股票代码"
                    : "没有找到匹配股票"
                actionLabel: page.canSwitch && content.shown === StockSearchViewModel.Error ? "重新搜索" : ""
                onActionTriggered: page.vm.submit()
            }

            StockListPanel {
                objectName: "stock-search-history"
                anchors.fill: parent
                visible: page.canSwitch && content.shown === StockSearchViewModel.History
                title: "搜索历史"
                note: "点击结果后切换当前登录用户关联股票"
                model: page.vm.history
                switchingCode: page.vm.switchingCode
                actionLabel: "清空"
                actionName: "stock-search-clear-history"
                onSelected: (stockCode, stockName) => page.vm.choose(stockCode, stockName)
                onActionTriggered: page.vm.removeHistory()
            }

            StockListPanel {
                objectName: "stock-search-results"
                anchors.fill: parent
                visible: page.canSwitch && content.shown === StockSearchViewModel.Results
                title: "搜索结果"
                note: "点击结果后切换公司"
                model: page.vm.results
                switchingCode: page.vm.switchingCode
                onSelected: (stockCode, stockName) => page.vm.choose(stockCode, stockName)
            }
        }
    }
}
