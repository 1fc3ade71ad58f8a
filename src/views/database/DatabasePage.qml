pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The knowledge database tab: the bound company's source categories as pill
// tabs over one swipeable page each; the current category's page holds the
// search row and its paged list. Nothing loads and the company is not
// followed while the tab is not current.
Item {
    id: root
    objectName: "database-page"
    // The home screen: its database view model, its guard and hand-overs.
    property HomeViewModel home: null
    property bool active: false
    // The bound company's code (the page follows it while active).
    property string stockCode: AppServices.stockContext ? AppServices.stockContext.stockCode : ""
    // A swipe past the first or last category moves the home tabs (narrow layouts only).
    property bool handsOffTabs: true
    property int debounceInterval: 350

    signal beforeFirstPage()
    signal afterLastPage()

    property DatabaseViewModel viewModel: root.home ? root.home.database : null
    readonly property bool wide: root.width >= 1024
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property alias controller: controller

    DatabasePageViewModel {
        id: controller
        viewModel: root.viewModel
        home: root.home
        active: root.active
        stockCode: root.stockCode
        debounceInterval: root.debounceInterval
    }

    FilterCategoryPager {
        id: pager
        objectName: "database-single-column-layout"
        anchors.fill: parent
        visible: root.active
        model: controller.categories
        selectedKey: controller.selectedCategoryKey
        keyPrefix: "database"
        handlesBeforeFirstPage: root.handsOffTabs && !root.wide
        handlesAfterLastPage: root.handsOffTabs && !root.wide
        onSelected: key => controller.selectCategory(key)
        onBeforeFirstPage: root.beforeFirstPage()
        onAfterLastPage: root.afterLastPage()
        pageDelegate: Component {
            DatabaseCategoryPage {
                controller: root.controller
                active: root.active
            }
        }
    }
}
