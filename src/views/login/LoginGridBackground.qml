import QtQuick
import TvrTerminal

// The desktop login backdrop: 1-pixel lines every 32 pixels at a quarter of
// the border colour's opacity. Painted once per size.
Canvas {
    id: grid
    renderStrategy: Canvas.Cooperative
    property color lineColor: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b,
                                      TvrPalette.border.a * 0.25)
    onLineColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    Rectangle {
        anchors.fill: parent
        z: -1
        color: TvrPalette.background
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.clearRect(0, 0, width, height)
        ctx.fillStyle = lineColor
        for (let x = 0; x < width; x += 32)
            ctx.fillRect(x, 0, 1, height)
        for (let y = 0; y < height; y += 32)
            ctx.fillRect(0, y, width, 1)
    }
}
