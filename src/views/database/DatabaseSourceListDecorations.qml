import QtQuick
import TvrTerminal

// The source list's header (the search row) and footer (the list's state, or
// the paging caption under the rows). A 6.4 list view cannot create header or
// footer components of a bound file, so they live here.
QtObject {
    id: provider

    required property DatabasePageViewModel controller
    required property ListView view

    readonly property Component header: Component {
        Item {
            id: headerItem
            readonly property DatabaseSourceListDecorations source: provider /* a 6.4 list view cannot make bound headers or footers */ // qmllint disable unqualified
            readonly property real unit: TvrScreenUtil.spacingScale
            readonly property DatabaseViewModel viewModel: headerItem.source.controller.viewModel
            readonly property string typesError: headerItem.viewModel ? headerItem.viewModel.sourceTypesError : ""
            width: headerItem.source.view.width
            height: 40 + 30 * headerItem.unit + (typesErrorRow.visible ? typesErrorRow.height : 0)
            KnowledgeSourceTypesError {
                id: typesErrorRow
                x: 16 * headerItem.unit
                y: 6 * headerItem.unit
                width: parent.width - 32 * headerItem.unit
                height: typesErrorRow.implicitHeight
                visible: headerItem.typesError.length > 0
                message: headerItem.typesError
                keyPrefix: "database"
                onRetryRequested: headerItem.viewModel.requestRetrySourceTypes()
            }
            DatabaseSearchRow {
                x: 16 * headerItem.unit
                y: 12 * headerItem.unit + (typesErrorRow.visible ? typesErrorRow.height : 0)
                width: parent.width - 32 * headerItem.unit
                controller: headerItem.source.controller
            }
        }
    }

    readonly property Component footer: Component {
        Item {
            id: footerItem
            readonly property DatabaseSourceListDecorations source: provider /* a 6.4 list view cannot make bound headers or footers */ // qmllint disable unqualified
            readonly property DatabasePageViewModel controller: footerItem.source.controller
            readonly property DatabaseViewModel viewModel: footerItem.controller.viewModel
            readonly property ListView view: footerItem.source.view
            readonly property real unit: TvrScreenUtil.spacingScale
            width: footerItem.view.width
            height: footerItem.controller.listState === DatabasePageViewModel.List
                    ? (footerItem.controller.footerText.length > 0 ? footerRow.implicitHeight + 16 * footerItem.unit : 0)
                    : Math.max(160, footerItem.view.height - 40 - 18 * footerItem.unit)

            DatabaseListStateView {
                anchors.fill: parent
                visible: footerItem.controller.listState !== DatabasePageViewModel.List
                listState: footerItem.controller.listState
                emptyText: footerItem.controller.emptyText
                errorText: footerItem.viewModel ? footerItem.viewModel.errorMessage : ""
                onRetryRequested: footerItem.viewModel.requestRefresh()
            }
            Row {
                id: footerRow
                objectName: "database-source-footer"
                anchors.centerIn: parent
                visible: footerItem.controller.listState === DatabasePageViewModel.List
                         && footerItem.controller.footerText.length > 0
                spacing: 8 * footerItem.unit
                CircularProgress {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: footerItem.viewModel !== null && footerItem.viewModel.loadingMore
                    size: 16
                    strokeWidth: 2
                }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: footerItem.controller.footerText
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                }
            }
        }
    }
}
