import QtQuick
import QtQuick.Controls
import TvrTerminal

// An icon button of a message's action bar, with its tooltip.
Rectangle {
    id: root
    property string glyph
    property string label
    // Drawn in the accent colour (a liked answer).
    property bool filled: false
    signal activated()

    width: TvrScreenUtil.spacingValue(30)
    height: width
    radius: 8
    color: hover.hovered && enabled ? TvrPalette.surfaceHover : "transparent"
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (root.enabled) root.activated()

    TvrIcon {
        anchors.centerIn: parent
        glyph: root.glyph
        size: 16
        color: root.filled ? TvrPalette.accentText : TvrPalette.textSecondary
    }
    HoverHandler { id: hover; cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler { onTapped: root.activated() }
    ToolTip.visible: hover.hovered
    ToolTip.text: label
    ToolTip.delay: 500
}
