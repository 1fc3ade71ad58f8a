pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The deliverables list's header: the filter bar in the narrow layout (built
// only there, so that its keys name one item), nothing in the wide one.
Item {
    id: header

    readonly property WorkbenchOutputListBase list: header.ListView.view as WorkbenchOutputListBase
    readonly property bool narrow: header.list !== null && !header.list.wide

    width: header.list ? header.list.width : 0
    height: header.narrow ? TvrScreenUtil.spacingValue(38) + 2 * TvrSpacing.x2 + TvrSpacing.x1 : 0

    // An instantiator, not a Loader: a 6.4 Loader cannot create bound components.
    Instantiator {
        active: header.narrow
        delegate: WorkbenchSearchArea {
            parent: header
            width: header.width
            height: implicitHeight
            horizontalPadding: header.list.horizontalPadding
            controller: header.list.controller
            onDateTapped: header.list.dateTapped()
            onAgentTapped: header.list.agentTapped()
        }
    }
}
