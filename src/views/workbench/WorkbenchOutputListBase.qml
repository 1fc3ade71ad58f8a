import QtQuick
import TvrTerminal

// What the deliverables list's header and footer read through `ListView.view`
// (WorkbenchOutputList adds them; naming that type here would be a cycle).
ListView {
    required property WorkbenchPageViewModel controller
    property bool wide: false
    property real horizontalPadding: 0

    signal dateTapped()
    signal agentTapped()
}
