pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import TvrTerminal

// The screen of a signed-in user: its sections as tabs, in the mobile layout
// below 1024 logical pixels and in the desktop shell from 1024. One pager holds
// the tab pages; it moves between the two layouts, so resizing across the
// breakpoint keeps every page and the current tab.
Page {
    id: page
    objectName: "home-page"
    required property string location
    required property string section
    // The tab of the requested section.
    required property int homeTab
    // The user changed the tab.
    signal sectionSelected(int tabIndex)

    readonly property bool desktop: width >= 1024
    // Another page is pushed over this one (or is being pushed): what polls
    // for the screen pauses. Outside a stack the page is never covered.
    readonly property bool covered: page.StackView.view !== null && page.StackView.status !== StackView.Active
    // Which shell is loaded; follows `desktop` once the pager is out of the old shell.
    property bool desktopShown: false
    enum Shell { Mobile, Desktop }
    readonly property int shell: page.desktopShown ? HomePage.Desktop : HomePage.Mobile

    title: "首页"
    background: Rectangle { color: page.desktopShown ? TvrPalette.surfaceMuted : TvrPalette.background }

    // Starts when the page is complete and stops with it.
    readonly property HomeViewModel home: HomeViewModel {
        services: AppServices
        navigator.initialIndex: page.homeTab
        actions.layoutWidth: page.width
        covered: page.covered
    }
    Connections {
        target: page.home.navigator
        function onSectionChanged(tabIndex: int) { page.sectionSelected(tabIndex) }
    }

    // Holds the pager and the AI pane content while no shell has them.
    Item {
        id: holder
        visible: false

        HomeTabPager {
            id: pager
            anchors.fill: parent
            navigator: page.home.navigator
            home: page.home
            interactive: !page.desktopShown
        }
        // The desktop AI pane's conversation, made when the desktop shell shows
        // (a 6.4 Loader cannot create components of a bound file: a repeater of at most one).
        Item {
            id: aiPane
            objectName: "desktop-ai-pane"
            anchors.fill: parent
            Repeater {
                model: page.desktopShown ? 1 : 0
                delegate: AiConversationView {
                    width: aiPane.width
                    height: aiPane.height
                    viewModel: ChatViewModel { services: AppServices }
                    stockCode: AppServices.stockContext.stockCode
                    inDesktopPane: true
                    onWorkbenchRecommended: page.home.ai.markWorkbenchRecommendation()
                    // The home screen's staged chips and their removal.
                    homeCitationItems: page.home.ai.pendingCitationItems
                    onPendingCitationRemoved: (chipId, sourceKind) => page.home.ai.removeReferenceChip(chipId, sourceKind)
                    onPendingReferencesCleared: page.home.ai.clearPendingAiReferences()
                }
            }
        }
    }

    // The stock detail embedded over the desktop main pane while one is open on the feed tab.
    readonly property string mainPaneStockCode: page.home.actions.mainPaneStockCode
    readonly property bool showsMainPaneStock: page.desktopShown && page.mainPaneStockCode.length > 0
        && page.home.navigator.currentTabIndex === 0
    property Item mainPaneStockItem: null
    Repeater {
        parent: holder
        model: page.showsMainPaneStock ? 1 : 0
        delegate: StockDetailPage {
            objectName: "main-pane-stock-detail-" + page.mainPaneStockCode
            stockCode: page.mainPaneStockCode
            embedded: true
            hostActive: page.StackView.view === null || page.StackView.status === StackView.Active
            onCloseRequested: page.home.actions.closeMainPaneStockDetail()
            onReplySuggestionRequested: suggestion => page.home.ai.openReplySuggestion(suggestion)
        }
        onItemAdded: (index, item) => { page.mainPaneStockItem = item }
        onItemRemoved: (index, item) => {
            if (page.mainPaneStockItem === item)
                page.mainPaneStockItem = null
        }
    }

    function park(item) {
        item.anchors.fill = undefined
        item.parent = holder
    }
    function switchLayout() {
        if (desktopShown === desktop)
            return
        park(pager)
        park(aiPane)
        desktopShown = desktop
    }
    onDesktopChanged: switchLayout()
    Component.onCompleted: {
        desktopShown = desktop
    }

    // The shell of the current layout, made anew when the layout switches.
    Repeater {
        id: shells
        model: [page.shell]
        delegate: DelegateChooser {
            role: "modelData"
            DelegateChoice {
                roleValue: HomePage.Mobile
                MobileShell {
                    anchors.fill: parent
                    home: page.home
                    tabPager: pager
                }
            }
            DelegateChoice {
                roleValue: HomePage.Desktop
                DesktopShell {
                    anchors.fill: parent
                    home: page.home
                    mainContent: pager
                    aiContent: aiPane
                    mainPaneOverlay: page.mainPaneStockItem
                    categoryTabs: page.home.categoryTabs
                    homeCovered: page.covered
                    onCategoryTabSelected: key => page.home.feedCategoryRequests.handleHomeFeedCardTabSelected(key)
                }
            }
        }
        onItemAdded: {
            if (page.shell === HomePage.Desktop) {
                pager.visible = true
                aiPane.visible = true
            }
        }
    }

    // Asks before a card action that wants confirming is carried out.
    FeedActionConfirmDialog {
        confirmation: page.home.feedActions.confirmation
    }
}
