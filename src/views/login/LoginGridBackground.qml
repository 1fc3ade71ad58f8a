pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The desktop login backdrop: 1-pixel lines every 32 pixels at a quarter of
// the border colour's opacity. Plain rectangles: the scene graph draws them in
// one batch, with no window-sized canvas image to paint and keep.
Rectangle {
    id: grid
    readonly property color lineColor: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b,
                                               TvrPalette.border.a * 0.25)
    color: TvrPalette.background

    Repeater {
        model: Math.ceil(grid.width / 32)
        delegate: Rectangle {
            required property int index
            x: index * 32
            width: 1
            height: grid.height
            color: grid.lineColor
        }
    }
    Repeater {
        model: Math.ceil(grid.height / 32)
        delegate: Rectangle {
            required property int index
            y: index * 32
            width: grid.width
            height: 1
            color: grid.lineColor
        }
    }
}
