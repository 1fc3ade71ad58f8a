import QtQuick
import TvrTerminal

// The deliverables-being-generated badge: a spinner and the count ("99+" from
// 100). Compact in the mobile bottom navigation, large in the desktop sidebar.
Rectangle {
    id: root
    property int count: 0
    property bool large: false

    readonly property color accent: TvrPalette.accent
    readonly property real spinnerSize: large ? 9 : 6
    readonly property real stroke: large ? 1.5 : 1
    readonly property real gap: large ? 4 : 3
    readonly property real sidePadding: large ? 6 : 3

    implicitWidth: large ? Math.max(40, row.implicitWidth + 2 * sidePadding) : 26
    implicitHeight: large ? 20 : 13
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: TvrPalette.surface
    border.width: 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.28)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.gap

        Canvas {
            id: spinner
            width: root.spinnerSize
            height: root.spinnerSize
            anchors.verticalCenter: parent.verticalCenter
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = root.accent
                ctx.lineWidth = root.stroke
                ctx.lineCap = "round"
                ctx.beginPath()
                const r = (width - root.stroke) / 2
                ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
                ctx.stroke()
            }
            SpinnerTurn {
                objectName: "navigation-count-badge-turn"
            }
        }
        Text {
            objectName: "navigation-count-badge-text"
            anchors.verticalCenter: parent.verticalCenter
            text: root.count >= 100 ? "99+" : String(root.count)
            color: TvrPalette.accentText
            font: TvrTypography.font(root.large ? 11 : 8, 700)
            lineHeight: 1.0
            textFormat: Text.PlainText
        }
    }
}
