import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The home screen below 1024: top bar, the home page's tab pager and the
// bottom navigation.
Item {
    id: root
    objectName: "mobile-home-shell"
    required property HomeViewModel home
    // The home page's one tab pager; shown here while this shell exists.
    required property Item tabPager

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppTopBar {
            Layout.fillWidth: true
            showStockInfo: !root.home.navigator.isResearchAssistant
            assistantTag: root.home.navigator.isResearchAssistant ? "投研助手" : ""
            stockInfo: root.home.stockHeader
            actions: root.home.actions.topBarActions
            onProfileRequested: root.home.actions.openProfile()
            onStockInfoRequested: root.home.actions.openStockDetail()
            onSwitchCompanyRequested: root.home.actions.openStockSearch()
            onActionTriggered: (action) => root.home.actions.triggerTopBarAction(action)
        }
        Item {
            id: slot
            objectName: "mobile-pager-slot"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Component.onCompleted: {
                root.tabPager.parent = slot
                root.tabPager.anchors.fill = slot
                root.tabPager.visible = true
            }
        }
        MobileBottomNav {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            home: root.home
        }
    }
}
