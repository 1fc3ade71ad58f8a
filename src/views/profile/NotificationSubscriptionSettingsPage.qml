pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/subscriptions": the user's subscription catalogue, one swipeable
// page per tab with the tab's sections as cards of switches. Its own state
// (view model and repository) lives and dies with the page.
ProfileSubpageScaffold {
    id: page
    objectName: "subscription-settings-page"
    keyPrefix: "subscription-settings"
    required property string location

    readonly property NotificationSubscriptionSettingsViewModel controller: NotificationSubscriptionSettingsViewModel {
        services: AppServices
    }

    title: "订阅设置"

    CircularProgress {
        objectName: "subscription-loading"
        anchors.centerIn: parent
        visible: page.controller.state === NotificationSubscriptionSettingsViewModel.Loading
        size: 28
        strokeWidth: 2.5
    }

    SubscriptionLoadError {
        objectName: "subscription-load-error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: page.controller.state === NotificationSubscriptionSettingsViewModel.Error
        onRetryRequested: page.controller.reload()
    }

    FilterCategoryPager {
        id: pager
        objectName: "subscription-pager"
        visible: page.controller.state === NotificationSubscriptionSettingsViewModel.Loaded
        // The frame's centred column, the one the title stands over.
        width: parent.width
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        moveDuration: 220
        model: page.controller.tabs
        selectedKey: page.controller.selectedTabKey
        keyPrefix: "subscription"
        onSelected: key => page.controller.selectTab(key)
        pageDelegate: Component {
            SubscriptionTabPage {
                property string key
                property string requestKey
                property int index
                property bool isSelected
                sections: page.controller.sectionsForTab(key)
                onItemToggled: (itemId, enabled) => page.controller.setItemEnabled(itemId, enabled)
                onSectionToggled: (sectionKey, enabled) => page.controller.setSectionEnabled(sectionKey, enabled)
            }
        }
    }
}
