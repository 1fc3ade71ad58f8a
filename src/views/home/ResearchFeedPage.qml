import QtQuick
import TvrTerminal

// A research tab of the home screen (策略, 因子看板): its feed card list, with
// card buttons and taps going to the dispatcher's research entries.
Item {
    id: root
    required property HomeFeedActionDispatcher feedActions
    // HomeTabSection.Strategy or HomeTabSection.FactorDashboard.
    required property int section
    readonly property bool factorDashboard: root.section === HomeTabSection.FactorDashboard

    objectName: root.factorDashboard ? "factor-dashboard-feed-page" : "strategy-feed-page"

    FeedCardListPage {
        anchors.fill: parent
        source: root.factorDashboard ? "factorDashboard" : "strategy"
        feedActions: root.feedActions
    }
}
