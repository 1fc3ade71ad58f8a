import QtQuick
import QtQuick.Shapes

// The dashed outline of an empty placeholder: the box shrunk by half a pixel,
// corners of 10, dashes of 7 and gaps of 4 at a width of 1.2.
Shape {
    id: root
    property color strokeColor: "grey"

    readonly property real inset: 0.5
    readonly property real w: Math.max(0, root.width - 2 * inset)
    readonly property real h: Math.max(0, root.height - 2 * inset)
    readonly property real r: Math.min(10, w / 2, h / 2)

    antialiasing: true

    ShapePath {
        strokeColor: root.strokeColor
        strokeWidth: 1.2
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        // In units of the stroke width.
        dashPattern: [7 / 1.2, 4 / 1.2]
        capStyle: ShapePath.FlatCap
        startX: root.inset + root.r
        startY: root.inset
        PathLine { x: root.inset + root.w - root.r; y: root.inset }
        PathArc { x: root.inset + root.w; y: root.inset + root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.inset + root.w; y: root.inset + root.h - root.r }
        PathArc { x: root.inset + root.w - root.r; y: root.inset + root.h; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.inset + root.r; y: root.inset + root.h }
        PathArc { x: root.inset; y: root.inset + root.h - root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.inset; y: root.inset + root.r }
        PathArc { x: root.inset + root.r; y: root.inset; radiusX: root.r; radiusY: root.r }
    }
}
