import QtQuick
import QtQuick.Shapes
import TvrTerminal

// A ring that fills with `value` (0 to 1); a turning arc while the value is
// unknown (negative).
Item {
    id: root
    objectName: "circular-progress"
    property real value: -1
    property real size: 36
    property real strokeWidth: 3.5
    property color color: TvrPalette.accent
    property color trackColor: TvrPalette.borderSubtle
    readonly property bool indeterminate: value < 0

    implicitWidth: size
    implicitHeight: size
    // Smooth edges on GPU renderers; the software renderer antialiases shapes
    // itself and would redraw a layer in every frame.
    layer.enabled: root.visible && root.GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4

    Shape {
        id: ring
        anchors.fill: parent

        ShapePath {
            strokeColor: root.trackColor
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root.strokeWidth) / 2
                radiusY: (root.height - root.strokeWidth) / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root.strokeWidth) / 2
                radiusY: (root.height - root.strokeWidth) / 2
                startAngle: -90
                sweepAngle: root.indeterminate ? 90 : 360 * Math.min(1, root.value)
            }
        }

        SpinnerTurn {
            objectName: "circular-progress-turn"
            active: root.indeterminate
        }
    }

    // The arc starts from the top again once the value is known.
    onIndeterminateChanged: if (!indeterminate) ring.rotation = 0
}
