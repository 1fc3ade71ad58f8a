import QtQuick
import QtQuick.Shapes
import TvrTerminal

// The panel-with-chevron drawing of the side-pane toggles: a 24 x 24 stroked
// artboard shown at `size`. `mirrored` flips it for the right-hand AI pane.
Item {
    id: root
    property bool mirrored: false
    // Chevron pointing outward (expand) or inward (collapse).
    property bool expand: true
    property real size: 18
    property color color: TvrPalette.textSecondary

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    // Multisampled so the thin strokes stay smooth at 15 to 18 px. The software
    // renderer antialiases strokes itself and draws a layer again in every
    // frame, whatever else changed: no layer there.
    layer.enabled: root.GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4
    transform: Scale { origin.x: root.width / 2; xScale: root.mirrored ? -1 : 1 }

    Shape {
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft

        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M5 3h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z" }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M9 3v18" }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.expand ? "m13 9 3 3-3 3" : "m16 15-3-3 3-3" }
        }
    }
}
