import QtQuick
import QtQuick.Shapes
import TvrTerminal

// Two outward arrows (maximize) or two inward arrows (minimize), a 24 x 24
// stroked artboard shown at 18 x 18.
Item {
    id: root
    property bool maximize: true
    property color color: TvrPalette.textSecondary
    readonly property var paths: maximize ? ["M15 3h6v6", "m21 3-7 7", "m3 21 7-7", "M9 21H3v-6"]
                                          : ["m14 10 7-7", "M20 10h-6V4", "m3 21 7-7", "M4 14h6v6"]

    objectName: maximize ? "desktop-main-pane-maximize-icon" : "desktop-main-pane-minimize-icon"
    implicitWidth: 18
    implicitHeight: 18
    width: 18
    height: 18
    // Multisampled so the thin strokes stay smooth at 15 to 18 px. The software
    // renderer antialiases strokes itself and draws a layer again in every
    // frame, whatever else changed: no layer there.
    layer.enabled: root.GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4

    // One path each: a leading relative move is absolute only at the start of a path.
    Shape {
        width: 24
        height: 24
        scale: root.width / 24
        transformOrigin: Item.TopLeft

        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.paths[0] }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.paths[1] }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.paths[2] }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.paths[3] }
        }
    }
}
