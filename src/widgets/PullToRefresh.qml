import QtQuick
import TvrTerminal

// Pull-to-refresh over a vertical Flickable (a ListView): pulling it past its
// top by touch, mouse drag or touchpad far enough and letting go emits
// `refreshRequested`; a ring (stroke 2.5) follows the pull and spins while
// `busy`. Place it over the flickable, filling it.
Item {
    id: root
    objectName: "pull-to-refresh"

    required property Flickable flickable
    // The owner's loads run.
    property bool busy: false
    property alias threshold: gesture.threshold
    readonly property alias pullDistance: gesture.pullDistance

    signal refreshRequested()

    PullToRefreshState {
        id: gesture
        busy: root.busy
        flickable: root.flickable
        onRefreshRequested: root.refreshRequested()
    }

    Connections {
        target: root.flickable
        function onContentYChanged() {
            const flickable = root.flickable
            if (flickable.dragging)
                gesture.dragTo(flickable.originY - flickable.contentY)
        }
        function onDraggingChanged() {
            if (!root.flickable.dragging)
                gesture.release()
        }
    }

    CircularProgress {
        objectName: "pull-to-refresh-indicator"
        anchors.horizontalCenter: parent.horizontalCenter
        size: 28
        strokeWidth: 2.5
        visible: gesture.refreshing || gesture.pullDistance > 0
        value: gesture.refreshing ? -1 : gesture.progress
        y: gesture.refreshing ? gesture.threshold / 2 - size / 2
                              : Math.min(gesture.pullDistance, gesture.threshold) - size - 4
        opacity: gesture.refreshing ? 1 : gesture.progress
    }
}
