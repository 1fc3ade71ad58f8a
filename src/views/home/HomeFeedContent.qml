import QtQuick
import TvrTerminal

// The feed tab of the home screen: on a phone-wide window the category chips,
// then one list of the urgent reminder and the feed that can be pulled to
// refresh. The list's header is declared here, in a file that is not bound:
// a 6.4 list view cannot create header components of a bound file.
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

    // The components below reach this file's ids: the file cannot be bound
    // (see above), so qmllint cannot tell that they are created here.
    // qmllint disable unqualified
    Loader {
        id: listLoader
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: root.section !== null
        sourceComponent: HomeFeedList {
            section: root.section
            horizontalInset: root.inset
            headerContent: reminderHeader
        }
    }

    Component {
        id: reminderHeader
        Item {
            objectName: "home-feed-reminder-header"
            width: listLoader.width
            height: root.home.overviewStats.hasUrgentReminder ? reminder.y + reminder.height + TvrScreenUtil.spacingValue(14) : 0
            visible: root.home.overviewStats.hasUrgentReminder

            MobileAlertCard {
                id: reminder
                x: root.inset
                y: TvrScreenUtil.spacingValue(4)
                width: parent.width - 2 * root.inset
                title: root.home.overviewStats.urgentReminderTitle
                detail: root.home.overviewStats.urgentReminderDetail
            }
        }
    }

    Loader {
        anchors.fill: listLoader
        active: listLoader.item !== null
        sourceComponent: PullToRefresh {
            flickable: listLoader.item as Flickable
            busy: content.isRefreshing
            onRefreshRequested: content.startRefresh()
        }
    }
    // qmllint enable unqualified
}
