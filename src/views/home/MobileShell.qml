import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The home screen below 1024: top bar, the tab pager (placed into
// `pagerSlot` by the home page) and the bottom navigation.
Item {
    id: root
    objectName: "mobile-home-shell"
    required property HomeViewModel home
    readonly property alias pagerSlot: slot

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppTopBar {
            Layout.fillWidth: true
            showStockInfo: !root.home.isResearchAssistant
            assistantTag: root.home.isResearchAssistant ? "投研助手" : ""
            stockInfo: root.home.stockHeader
            actions: root.home.topBarActions(root.home.currentTabIndex)
            onProfileRequested: root.home.openProfile()
            onStockInfoRequested: root.home.openStockDetail()
            onSwitchCompanyRequested: root.home.openStockSearch()
            onActionTriggered: (action) => root.home.triggerTopBarAction(action)
        }
        Item {
            id: slot
            objectName: "mobile-pager-slot"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        MobileBottomNav {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            home: root.home
        }
    }
}
