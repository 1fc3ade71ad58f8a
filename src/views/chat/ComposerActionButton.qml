import QtQuick
import QtQuick.Controls
import TvrTerminal

// A square icon button of the composer with a tooltip and an accessible
// label. Disabled, it keeps its shape in the palette's disabled colours with
// an outline rather than fading: faded, a white glyph on the accent fill fell
// below 2:1.
Rectangle {
    id: root
    property string glyph
    property real iconSize: 17
    property string label
    property color backgroundColor: TvrPalette.surfaceMuted
    property color foregroundColor: TvrPalette.textSecondary
    property real size: 34
    property real borderRadius: 8
    // Drawn instead of the glyph when set (a progress ring).
    property Component iconComponent: null

    signal activated()

    width: size
    height: size
    radius: borderRadius
    readonly property color glyphColor: enabled ? foregroundColor : TvrPalette.disabledText
    color: enabled ? backgroundColor : TvrPalette.disabledBackground
    border.width: enabled ? 0 : 1
    border.color: TvrPalette.border
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (root.enabled) root.activated()

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: root.foregroundColor
        opacity: tap.pressed ? 0.16 : hover.hovered && root.enabled ? 0.08 : 0
    }
    TvrIcon {
        objectName: root.objectName + "-glyph"
        anchors.centerIn: parent
        visible: root.iconComponent === null
        glyph: root.glyph
        size: root.iconSize
        color: root.glyphColor
    }
    Loader {
        anchors.centerIn: parent
        active: root.iconComponent !== null
        sourceComponent: root.iconComponent
    }
    HoverHandler { id: hover; cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
    ToolTip.visible: hover.hovered && root.label.length > 0
    ToolTip.text: root.label
    ToolTip.delay: 500
}
