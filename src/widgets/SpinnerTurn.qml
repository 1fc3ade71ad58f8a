import QtQuick
import TvrTerminal

// Turns the item it is declared in round in twelve steps, ten a second,
// while `active` and the item can be seen. A stepped turn still reads as
// busy, and the window draws ten frames a second for it rather than one at
// every refresh.
Timer {
    id: root
    property bool active: true
    readonly property Item target: OnScreen.item
    readonly property int steps: 12

    interval: 100
    repeat: true
    running: root.active && OnScreen.shown
    onTriggered: {
        if (root.target)
            root.target.rotation = (root.target.rotation + 360 / root.steps) % 360
    }
}
