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
    // Below the desktop breakpoint every screen starts with a title bar (the
    // home screen's top bar, the tallest, or a page's): toasts start below it
    // so that they never cover the title.
    readonly property bool phoneLayout: scope.width < 1024
    readonly property real titleBarHeight: 54 + TvrScreenUtil.spacingValue(12) + TvrScreenUtil.spacingValue(8) + 1

    z: 1000

    Component.onCompleted: AppToast.reset()
    Component.onDestruction: AppToast.reset()

    ListView {
        id: list
        objectName: "app-toast-list"
        anchors.top: parent.top
        anchors.topMargin: 12 + scope.topInset + (scope.phoneLayout ? scope.titleBarHeight : 0)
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
