pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The feed tab of the home screen: on a phone-wide window the category chips,
// then one list of the urgent reminder and the feed that can be pulled to
// refresh.
Item {
    id: root
    objectName: "home-tab-page-feed"

    required property HomeViewModel home
    // Only the current tab runs animations and timers.
    property bool active: false

    readonly property bool desktop: root.home.actions.layoutWidth >= 1024
    readonly property real inset: root.width >= 900 ? TvrAdaptive.horizontalPadding
                                                     : TvrScreenUtil.spacingValue(14)
    readonly property FeedListSectionState section: root.home.ensureFeedListSection()

    HomeFeedContentState {
        id: content
        categoryTabs: root.home.categoryTabs
        overviewStats: root.home.overviewStats
        categoryRequests: root.home.feedCategoryRequests
        desktop: root.desktop
        stockCode: AppServices.stockContext.stockCode
    }

    Binding {
        target: root.section
        when: root.section !== null
        property: "controller"
        value: content.feedListController
    }
    Binding {
        target: root.section
        when: root.section !== null
        property: "isDesktop"
        value: root.desktop
    }
    Binding {
        target: root.section
        when: root.section !== null
        property: "selectedCategoryValue"
        value: content.selectedCategoryValue
    }
    Binding {
        target: root.section
        when: root.section !== null
        property: "targetCategoryKey"
        value: content.targetCategoryKey
    }
    Binding {
        target: root.section
        when: root.section !== null
        property: "targetCategoryRequestSequence"
        value: content.targetCategoryRequestSequence
    }

    MobileHomeViewHeader {
        id: header
        visible: !root.desktop
        width: root.width
        height: visible ? implicitHeight : 0
        tabs: root.home.categoryTabs.tabModel
        selectedKey: content.selectedMobileCategoryKey
        horizontalInset: root.inset
        onCategorySelected: key => content.selectMobileCategoryKey(key)
    }

    // The list and its pull-to-refresh, made once there is a section.
    Repeater {
        model: root.section !== null ? 1 : 0

        Item {
            id: listSlot
            y: header.y + header.height
            width: root.width
            height: root.height - listSlot.y

            HomeFeedList {
                id: list
                anchors.fill: parent
                section: root.section
                horizontalInset: root.inset
                headerContent: reminderHeader.component
            }
            HomeFeedReminderHeaderProvider {
                id: reminderHeader
                view: list
                stats: root.home.overviewStats
                inset: root.inset
            }
            PullToRefresh {
                anchors.fill: list
                flickable: list
                busy: content.isRefreshing
                onRefreshRequested: content.startRefresh()
            }
        }
    }
}
