import QtQuick
import TvrTerminal

// A research tab of the home screen (策略, 因子看板): its feed-card list comes
// with the feed-card list pages; until then the tab's title. Its card buttons
// and taps will go to the dispatcher's research entries.
HomeTabPlaceholder {
    id: root
    required property HomeFeedActionDispatcher feedActions
    // "strategy-feed-page" or "factor-dashboard-feed-page".
    required property string pageKey
    objectName: root.pageKey
}
