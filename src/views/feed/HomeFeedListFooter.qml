pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// Below the rows of the home feed: the section's loading, error and empty
// views, or the paging footer under the cards.
Item {
    id: root
    objectName: "feed-list-state-views"

    property FeedListSectionState section: null
    property real horizontalInset: 0

    readonly property real rowWidth: Math.max(0, root.width - 2 * root.horizontalInset)
    readonly property real gap: TvrScreenUtil.spacingValue(12)
    readonly property int listState: root.section.listState
    readonly property bool showsCards: root.listState === FeedListSectionState.Cards
    readonly property bool showsLoading: root.listState === FeedListSectionState.LoadingTabs
                                         || root.listState === FeedListSectionState.Loading
    readonly property bool showsError: root.listState === FeedListSectionState.TabsError
                                       || root.listState === FeedListSectionState.Error
    readonly property bool showsEmpty: root.listState === FeedListSectionState.NoTabs
                                       || root.listState === FeedListSectionState.Empty
    // What stands below the rows; only it is made.
    enum View { NoView, LoadingView, FooterView, ErrorView, EmptyView }
    readonly property int shownView: root.showsLoading ? HomeFeedListFooter.LoadingView
                                     : root.showsCards && root.section.showsFooter ? HomeFeedListFooter.FooterView
                                     : root.showsError ? HomeFeedListFooter.ErrorView
                                     : root.showsEmpty ? HomeFeedListFooter.EmptyView : HomeFeedListFooter.NoView

    implicitHeight: stateView.y + stateView.height + root.gap

    Column {
        id: stateView
        x: root.horizontalInset
        y: root.showsCards ? root.gap : 0
        width: root.rowWidth

        Repeater {
            model: root.shownView === HomeFeedListFooter.NoView ? [] : [root.shownView]
            delegate: DelegateChooser {
                role: "modelData"
                DelegateChoice {
                    roleValue: HomeFeedListFooter.LoadingView
                    FeedListCenteredLoading {
                        width: stateView.width
                    }
                }
                DelegateChoice {
                    roleValue: HomeFeedListFooter.FooterView
                    FeedListFooter {
                        width: stateView.width
                        loadingMore: root.section.isLoadingMore
                    }
                }
                DelegateChoice {
                    roleValue: HomeFeedListFooter.ErrorView
                    FeedListStatePanel {
                        objectName: "feed-list-error-state"
                        width: stateView.width
                        isError: true
                        message: root.section.stateMessage
                        onRetryRequested: root.section.retry()
                    }
                }
                DelegateChoice {
                    roleValue: HomeFeedListFooter.EmptyView
                    FeedListStatePanel {
                        objectName: "feed-list-empty-state"
                        width: stateView.width
                        message: root.section.stateMessage
                    }
                }
            }
        }
    }
}
