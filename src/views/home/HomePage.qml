import QtQuick
import QtQuick.Controls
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
        // The desktop AI pane's conversation, made when the desktop shell shows.
        Item {
            id: aiPane
            objectName: "desktop-ai-pane"
            anchors.fill: parent
            Loader {
                anchors.fill: parent
                active: page.desktopShown
                sourceComponent: AiConversationView {
                    viewModel: AppServices.chatViewModel()
                    stockCode: AppServices.stockContext.stockCode
                    inDesktopPane: true
                    onWorkbenchRecommended: page.home.ai.markWorkbenchRecommendation() // qmllint disable unqualified
                    // The home screen's staged chips and their removal.
                    homeCitationItems: page.home.ai.pendingCitationItems // qmllint disable unqualified
                    onPendingCitationRemoved: (chipId, sourceKind) => page.home.ai.removeReferenceChip(chipId, sourceKind) // qmllint disable unqualified
                    onPendingReferencesCleared: page.home.ai.clearPendingAiReferences() // qmllint disable unqualified
                }
            }
        }
    }

    // The stock detail embedded over the desktop main pane while one is open on the feed tab.
    readonly property string mainPaneStockCode: page.home.actions.mainPaneStockCode
    readonly property bool showsMainPaneStock: page.desktopShown && page.mainPaneStockCode.length > 0
        && page.home.navigator.currentTabIndex === 0
    Loader {
        id: mainPaneStock
        parent: holder
        active: page.showsMainPaneStock
        sourceComponent: StockDetailPage {
            objectName: "main-pane-stock-detail-" + page.mainPaneStockCode // qmllint disable unqualified
            stockCode: page.mainPaneStockCode // qmllint disable unqualified
            embedded: true
            hostActive: page.StackView.view === null || page.StackView.status === StackView.Active // qmllint disable unqualified
            onCloseRequested: page.home.actions.closeMainPaneStockDetail() // qmllint disable unqualified
            onReplySuggestionRequested: suggestion => page.home.ai.openReplySuggestion(suggestion) // qmllint disable unqualified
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

    Loader {
        id: mobileShell
        anchors.fill: parent
        active: !page.desktopShown
        // A 6.4 Loader cannot create components of a bound file, so this file
        // is not bound and the shells reach the page by id.
        sourceComponent: MobileShell {
            home: page.home // qmllint disable unqualified
            tabPager: pager // qmllint disable unqualified
        }
    }

    Loader {
        id: desktopShell
        anchors.fill: parent
        active: page.desktopShown
        sourceComponent: DesktopShell {
            home: page.home // qmllint disable unqualified
            mainContent: pager // qmllint disable unqualified
            aiContent: aiPane // qmllint disable unqualified
            mainPaneOverlay: mainPaneStock.item // qmllint disable unqualified
            categoryTabs: page.home.categoryTabs // qmllint disable unqualified
            homeCovered: page.covered // qmllint disable unqualified
            onCategoryTabSelected: key => page.home.feedCategoryRequests.handleHomeFeedCardTabSelected(key) // qmllint disable unqualified
        }
        onLoaded: {
            pager.visible = true
            aiPane.visible = true
        }
    }

    // Asks before a card action that wants confirming is carried out.
    FeedActionConfirmDialog {
        confirmation: page.home.feedActions.confirmation
    }
}
