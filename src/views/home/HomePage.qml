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
    property string location
    property string section
    // The tab of the requested section.
    property int homeTab: 0
    // The user changed the tab.
    signal sectionSelected(int tabIndex)

    readonly property bool desktop: width >= 1024
    // Which shell is loaded; follows `desktop` once the pager is out of the old shell.
    property bool desktopShown: false

    title: "首页"
    background: Rectangle { color: page.desktopShown ? TvrPalette.surfaceMuted : TvrPalette.background }

    readonly property HomeViewModel home: HomeViewModel {
        stockContext: StockContext
        navigation: AppNavigation
        initialIndex: page.homeTab
        layoutWidth: page.width
        Component.onCompleted: initialize()
        onSectionChanged: (tabIndex) => page.sectionSelected(tabIndex)
    }
    Component.onDestruction: home.dispose()

    // Holds the pager and the AI pane content while no shell has them.
    Item {
        id: holder
        visible: false

        HomeTabPager {
            id: pager
            anchors.fill: parent
            home: page.home
            interactive: !page.desktopShown
            pageDelegate: Component { HomeTabPlaceholder {} }
        }
        // The desktop AI pane's content until the chat exists.
        HomeTabPlaceholder {
            id: aiPane
            objectName: "desktop-ai-pane-placeholder"
            anchors.fill: parent
            key: "ai-pane"
            title: "AI"
            active: page.desktopShown
        }
    }

    function park(item) {
        item.anchors.fill = undefined
        item.parent = holder
    }
    function place(item, container) {
        item.parent = container
        item.anchors.fill = container
        item.visible = true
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
        sourceComponent: MobileShell { home: page.home }
        onLoaded: page.place(pager, item.pagerSlot)
    }

    Loader {
        id: desktopShell
        anchors.fill: parent
        active: page.desktopShown
        onActiveChanged: load()
        Component.onCompleted: load()
        function load() {
            if (active)
                setSource("qrc:/qt/qml/TvrTerminal/views/home/desktop/DesktopShell.qml", { home: page.home })
            else
                source = ""
        }
        onLoaded: {
            if (!("mainContent" in item))
                return
            pager.visible = true
            aiPane.visible = true
            item.mainContent = pager
            item.aiContent = aiPane
        }
        onStatusChanged: if (status === Loader.Error) sourceComponent = desktopPlaceholder
    }

    Connections {
        target: desktopShell.item
        ignoreUnknownSignals: true
        function onTabRequested(tabIndex) { page.home.selectTab(tabIndex) }
        function onProfileRequested() { page.home.openProfile() }
        function onSubscriptionSettingsRequested() { page.home.openSubscriptionSettings() }
        function onConversationHistoryRequested() { page.home.openConversationHistory() }
    }

    // Stands in for the desktop shell until it exists: the tab buttons and the main pane.
    Component {
        id: desktopPlaceholder
        Row {
            objectName: "desktop-home-shell-placeholder"
            Column {
                width: 200
                height: parent.height
                padding: TvrSpacing.x3
                spacing: TvrSpacing.x1
                Repeater {
                    model: page.home.tabs
                    delegate: TvrPillTab {
                        required property var modelData
                        objectName: "desktop-placeholder-nav-" + modelData.tabIndex
                        label: modelData.title
                        selected: modelData.tabIndex === page.home.currentTabIndex
                        onTapped: page.home.selectTab(modelData.tabIndex)
                    }
                }
            }
            Item {
                id: mainPane
                width: parent.width - 200
                height: parent.height
                Component.onCompleted: page.place(pager, mainPane)
            }
        }
    }
}
