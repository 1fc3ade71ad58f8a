import QtQuick
import TvrTerminal

// The card list's header (the push log's filters and the list's state view)
// and footer (the paging caption). A 6.4 list view cannot create header or
// footer components of a bound file, so they live here.
QtObject {
    id: provider

    required property FeedCardListController controller
    required property ListView view
    required property real columnWidth

    signal dateFieldTapped()

    readonly property Component header: Component {
        Item {
            id: headerItem
            readonly property FeedCardListDecorations source: provider /* a 6.4 list view cannot make bound headers or footers */ // qmllint disable unqualified
            readonly property FeedCardListController controller: headerItem.source.controller
            readonly property ListView view: headerItem.source.view
            readonly property real columnWidth: headerItem.source.columnWidth
            width: view.width
            height: headerColumn.implicitHeight + view.spacing
            Column {
                id: headerColumn
                x: (headerItem.view.width - width) / 2
                y: 12 * TvrScreenUtil.spacingScale
                width: headerItem.columnWidth
                spacing: 12 * TvrScreenUtil.spacingScale

                PushLogFilters {
                    visible: headerItem.controller.pushLogMode
                    width: parent.width
                    controller: headerItem.controller
                    onDateFieldTapped: headerItem.source.dateFieldTapped()
                }
                FeedCardListState {
                    width: parent.width
                    visible: headerItem.controller.viewModel !== null && headerItem.view.count === 0
                    viewModel: headerItem.controller.viewModel
                    emptyText: headerItem.controller.emptyText
                    onRetryRequested: headerItem.controller.refresh()
                }
            }
        }
    }

    readonly property Component footer: Component {
        Item {
            id: footerItem
            readonly property FeedCardListDecorations source: provider /* a 6.4 list view cannot make bound headers or footers */ // qmllint disable unqualified
            readonly property PushLogViewModel viewModel: footerItem.source.controller.viewModel
            readonly property ListView view: footerItem.source.view
            width: view.width
            visible: view.count > 0
            height: visible ? 20 + 24 * TvrScreenUtil.spacingScale : 0
            CircularProgress {
                objectName: "feed-card-list-footer-loading"
                anchors.centerIn: parent
                visible: footerItem.viewModel !== null && footerItem.viewModel.isLoadingMore
                size: 18
                strokeWidth: 1.8
            }
            TvrText {
                objectName: "feed-card-list-footer-text"
                anchors.centerIn: parent
                visible: footerItem.viewModel !== null && !footerItem.viewModel.isLoadingMore
                text: footerItem.viewModel !== null && footerItem.viewModel.hasMore ? "继续下滑加载" : "已经到底了"
                textStyle: TvrTypography.caption
                color: TvrPalette.textTertiary
            }
        }
    }
}
