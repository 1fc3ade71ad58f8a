import QtQuick
import TvrTerminal

// A button of the brief's action bar: filled accent (`primary`), soft accent
// (`accent`) or plain; 32 high, shrinking to 97 % while pressed. Without
// `tappable` it takes no taps.
Rectangle {
    id: root
    required property string label
    property bool primary: false
    property bool accent: false
    property bool enabled_: true
    property bool tappable: true
    property string feedbackKey: ""
    signal tapped

    readonly property color accentColor: TvrPalette.accentStrong

    implicitWidth: caption.implicitWidth + 2 * TvrScreenUtil.spacingValue(14)
    implicitHeight: 32
    radius: 10
    color: root.primary ? Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, root.enabled_ ? 1 : 0.38)
         : root.accent ? TvrPalette.surfaceSubtle : TvrPalette.surface
    border.width: root.accent ? 0 : 1
    border.color: root.primary ? Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, root.enabled_ ? 1 : 0.38)
                               : TvrPalette.border
    scale: tap.pressed && root.tappable ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: caption.text

    Rectangle {
        objectName: root.feedbackKey
        anchors.fill: parent
        radius: parent.radius
        color: !root.tappable ? "transparent"
             : tap.pressed ? (root.primary ? Qt.rgba(1, 1, 1, 0.14) : "#24D97757")
             : hover.hovered ? (root.primary ? Qt.rgba(1, 1, 1, 0.10) : "#18D97757")
             : "transparent"
    }
    SpecialCardButtonLabel {
        id: caption
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * TvrScreenUtil.spacingValue(8))
        label: root.label
        fontWeight: Font.DemiBold
        color: root.primary ? (root.enabled_ ? "white" : Qt.rgba(1, 1, 1, 0.72))
             : !root.enabled_ ? TvrPalette.textTertiary
             : root.accent ? TvrPalette.accentText : TvrPalette.textPrimary
    }
    HoverHandler {
        id: hover
        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        enabled: root.tappable
        onTapped: root.tapped()
    }
}
