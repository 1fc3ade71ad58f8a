import QtQuick

// A dashed rounded-rectangle outline over its parent's area (the mode pill):
// each contour starts a fresh dash at distance 0.
Canvas {
    id: root
    property color color: "#D97757"
    property real strokeWidth: 1
    property real dashLength: 6
    property real gapLength: 3
    property real radius: 0

    onColorChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const x = 0.5, y = 0.5, w = width - 1, h = height - 1
        if (w <= 0 || h <= 0)
            return
        const r = Math.min(radius, w / 2, h / 2)
        ctx.strokeStyle = color
        ctx.lineWidth = strokeWidth
        ctx.setLineDash([dashLength / strokeWidth, gapLength / strokeWidth])
        ctx.beginPath()
        ctx.moveTo(x + r, y)
        ctx.lineTo(x + w - r, y)
        ctx.arcTo(x + w, y, x + w, y + r, r)
        ctx.lineTo(x + w, y + h - r)
        ctx.arcTo(x + w, y + h, x + w - r, y + h, r)
        ctx.lineTo(x + r, y + h)
        ctx.arcTo(x, y + h, x, y + h - r, r)
        ctx.lineTo(x, y + r)
        ctx.arcTo(x, y, x + r, y, r)
        ctx.closePath()
        ctx.stroke()
    }
}
