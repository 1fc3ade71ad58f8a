import QtQuick
import TvrTerminal

// A horizontal slice of an answer's bubble: its rows (head, blocks, end) each
// draw their own slice, so a long answer's bubble is never one item as tall
// as the answer. Only the head rounds the top and only the end the bottom.
// A slice that goes on below reaches one pixel into the next row, under the
// same bubble there: two clipped slices meeting at a fractional position
// could otherwise round apart and let a line of the page show through.
// A slice that rounds neither end shows only straight sides, and draws them
// so: a rounded rectangle costs the software renderer its corners again
// whenever it is resized, as a streamed answer's open block is every frame.
// The selection's tint is laid over the page beforehand and drawn opaque: a
// translucent one would add up where the slices overlap and draw a line at
// every seam.
Item {
    id: root
    property bool roundsTop: false
    property bool roundsBottom: false
    property bool selected: false
    readonly property real radius: 16
    readonly property real seamOverlap: root.roundsBottom ? 0 : 1

    Item {
        objectName: "answer-bubble-slice"
        width: root.width
        height: root.height + root.seamOverlap
        clip: true

        Rectangle {
            y: root.roundsTop ? 0 : -2 * root.radius
            width: root.width
            height: parent.height + (root.roundsTop ? 0 : 2 * root.radius) + (root.roundsBottom ? 0 : 2 * root.radius)
            radius: root.roundsTop || root.roundsBottom ? root.radius : 0
            color: root.selected ? Qt.tint(TvrPalette.background, TvrPalette.accentSoftStrong) : TvrPalette.surface
            border.width: 1
            border.color: root.selected ? "#D97757" : TvrPalette.border
        }
    }
}
