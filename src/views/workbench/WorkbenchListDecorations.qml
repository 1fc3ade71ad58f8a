import QtQuick
import TvrTerminal

// The deliverables list's header (the narrow layout's filter bar) and footer
// (the paging caption or the list state). A 6.4 list view cannot create
// header or footer components of a bound file, so they live here.
QtObject {
    id: provider

    required property WorkbenchPageViewModel controller
    required property ListView view
    property bool wide: false
    property real horizontalPadding: 0

    signal dateTapped()
    signal agentTapped()

    readonly property Component header: Component {
        Item {
            width: provider.view.width // qmllint disable unqualified
            height: provider.wide ? 0 : TvrScreenUtil.spacingValue(38) + 2 * TvrSpacing.x2 + TvrSpacing.x1 // qmllint disable unqualified
            Repeater {
                model: provider.wide ? 0 : 1 // qmllint disable unqualified
                delegate: WorkbenchSearchArea {
                    width: parent ? parent.width : 0
                    height: implicitHeight
                    horizontalPadding: provider.horizontalPadding // qmllint disable unqualified
                    controller: provider.controller // qmllint disable unqualified
                    onDateTapped: provider.dateTapped() // qmllint disable unqualified
                    onAgentTapped: provider.agentTapped() // qmllint disable unqualified
                }
            }
        }
    }

    readonly property Component footer: Component {
        Item {
            id: footerItem
            readonly property WorkbenchPageViewModel controller: provider.controller // qmllint disable unqualified
            readonly property bool wide: provider.wide // qmllint disable unqualified
            readonly property real padding: provider.horizontalPadding // qmllint disable unqualified
            readonly property ListView view: provider.view // qmllint disable unqualified
            readonly property bool showsItems: controller.listState === WorkbenchPageViewModel.Items
            width: view.width
            height: showsItems ? footerText.implicitHeight + 2 * TvrSpacing.x4
                               : Math.max(220, view.height - (view.headerItem ? view.headerItem.height : 0) - TvrSpacing.x3)
            TvrText {
                id: footerText
                objectName: "workbench-list-footer"
                visible: footerItem.showsItems
                anchors.centerIn: parent
                text: footerItem.controller.footerText
                textStyle: TvrTypography.caption
                color: TvrPalette.textTertiary
            }
            WorkbenchListState {
                visible: !footerItem.showsItems
                x: footerItem.wide ? 0 : footerItem.padding
                y: TvrSpacing.x3
                width: parent.width - 2 * x
                height: parent.height - 2 * TvrSpacing.x3
                wide: footerItem.wide
                listState: footerItem.controller.listState
                message: footerItem.controller.stateMessage
                onRetryRequested: footerItem.controller.refresh()
            }
        }
    }
}
