pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The toast overlay: placed once above everything in the window. Toasts stack
// at the top centre, newest on top at full size, at most three at a time.
Item {
    id: scope
    objectName: "app-toast-scope"
    // Extra room above the list (system insets and padding).
    property real topInset: 0

    z: 1000

    Component.onCompleted: AppToast.reset()
    Component.onDestruction: AppToast.reset()

    ListView {
        id: list
        objectName: "app-toast-list"
        anchors.top: parent.top
        anchors.topMargin: 12 + scope.topInset
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        height: contentHeight
        interactive: false
        model: AppToast

        displaced: Transition {
            NumberAnimation { property: "y"; duration: 280; easing.type: Easing.InOutCubic }
        }

        delegate: CompactToast {
            width: list.width
            windowWidth: scope.width
        }
    }
}
