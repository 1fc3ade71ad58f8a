import QtQuick
import TvrTerminal

// A research tab of the home screen (策略, 因子看板): its feed card list, with
// card buttons and taps going to the dispatcher's research entries.
Item {
    id: root
    required property HomeFeedActionDispatcher feedActions
    // "strategy-feed-page" or "factor-dashboard-feed-page".
    required property string pageKey
    property int tabIndex: -1
    property string title
    property string key
    property bool active: false

    objectName: root.pageKey

    FeedCardListPage {
        anchors.fill: parent
        source: root.key === "factor-dashboard" ? "factorDashboard" : "strategy"
        feedActions: root.feedActions
    }
}
