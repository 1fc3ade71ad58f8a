pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The buttons of a feed card in one row. Each label is measured once; the
// widths come from FeedActionBarLayout, so the buttons always fill the bar
// (in the push-log style the fixed-width ones may leave room at the start).
Item {
    id: root
    objectName: "feed-action-bar"

    required property feedItemCardData card
    // The button at `actionIndex` was pressed (only enabled ones report).
    signal actionTriggered(int actionIndex)

    readonly property var actions: root.card.actions
    readonly property real gap: 6 * TvrScreenUtil.spacingScale
    // Minimum width per button, as the buttons measure them.
    property var minimums: []
    // What a button past the end of the actions reads.
    property feedActionButtonData noAction
    readonly property var widths: FeedActionBarLayout.widths(
        root.actions.map((action, index) => root.minimums[index] ?? 0), root.card.primaryActionIndex, root.width, root.gap,
        root.actions.map(action => action.fixedPushLogWidth))

    function setMinimum(index: int, value: real) {
        if (root.minimums[index] === value)
            return;
        const next = root.minimums.slice();
        next[index] = value;
        root.minimums = next;
    }

    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.right: root.card.pushLogStyle ? parent.right : undefined
        anchors.left: root.card.pushLogStyle ? undefined : parent.left
        spacing: root.gap

        Repeater {
            // By count, and never fewer than three, as the metrics grid: a
            // reused card keeps its buttons and hides the ones left over.
            model: Math.max(3, root.actions.length)
            delegate: FeedActionButton {
                required property int index
                visible: index < root.actions.length
                action: root.actions[index] ?? root.noAction
                width: root.widths[index] ?? 0
                onMinimumWidthChanged: root.setMinimum(index, minimumWidth)
                Component.onCompleted: root.setMinimum(index, minimumWidth)
                onTriggered: root.actionTriggered(index)
            }
        }
    }
}
