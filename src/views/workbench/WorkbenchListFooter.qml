import QtQuick
import TvrTerminal

// The deliverables list's footer: the paging caption under the outputs, or
// the loading, error or empty face in place of the list.
Item {
    id: footerItem

    readonly property WorkbenchOutputListBase list: footerItem.ListView.view as WorkbenchOutputListBase
    readonly property bool showsItems: footerItem.list !== null
                                       && footerItem.list.controller.listState === WorkbenchPageViewModel.Items

    width: footerItem.list ? footerItem.list.width : 0
    height: !footerItem.list ? 0
          : footerItem.showsItems ? footerText.implicitHeight + 2 * TvrSpacing.x4
          : Math.max(220, footerItem.list.height - (footerItem.list.headerItem ? footerItem.list.headerItem.height : 0)
                          - TvrSpacing.x3)
    TvrText {
        id: footerText
        objectName: "workbench-list-footer"
        visible: footerItem.showsItems
        anchors.centerIn: parent
        text: footerItem.list ? footerItem.list.controller.footerText : ""
        textStyle: TvrTypography.caption
        color: TvrPalette.textTertiary
    }
    WorkbenchListState {
        visible: footerItem.list !== null && !footerItem.showsItems
        x: footerItem.list && !footerItem.list.wide ? footerItem.list.horizontalPadding : 0
        y: TvrSpacing.x3
        width: parent.width - 2 * x
        height: parent.height - 2 * TvrSpacing.x3
        wide: footerItem.list ? footerItem.list.wide : false
        listState: footerItem.list ? footerItem.list.controller.listState : WorkbenchPageViewModel.Loading
        message: footerItem.list ? footerItem.list.controller.stateMessage : ""
        onRetryRequested: footerItem.list.controller.refresh()
    }
}
