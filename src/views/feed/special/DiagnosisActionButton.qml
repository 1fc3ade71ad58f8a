import QtQuick
import TvrTerminal

// An outlined action button of a diagnosis block: the caption and a chevron,
// or a spinner and the caption while its report generates (then it takes no
// taps). A disabled action (`actionEnabled` false) is greyed and takes no taps.
Rectangle {
    id: root
    required property string label
    property bool generating: false
    property bool actionEnabled: true
    readonly property bool tappable: root.actionEnabled && !root.generating
    readonly property color contentColor: root.actionEnabled ? TvrPalette.textPrimary : TvrPalette.disabledText
    signal tapped

    // Wide enough for the whole caption, its chevron or spinner and the insets.
    implicitWidth: content.implicitWidth + TvrScreenUtil.spacingValue(28)
    implicitHeight: TvrScreenUtil.spacingValue(40)
    radius: 10
    color: !root.actionEnabled ? TvrPalette.disabledBackground
         : tap.pressed ? TvrPalette.surfaceHover : TvrPalette.surface
    border.width: root.actionEnabled ? 1 : 0
    border.color: TvrPalette.border
    scale: tap.pressed ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.Button
    Accessible.name: root.label

    Row {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - TvrScreenUtil.spacingValue(12))
        spacing: root.generating ? TvrScreenUtil.spacingValue(6) : TvrScreenUtil.spacingValue(2)

        CircularProgress {
            objectName: "diagnosis-action-spinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.generating
            size: TvrScreenUtil.spacingValue(14)
            strokeWidth: 2
            color: root.contentColor
            trackColor: "transparent"
        }
        SpecialCardButtonLabel {
            id: caption
            objectName: "diagnosis-action-label"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - TvrScreenUtil.spacingValue(40))
            label: root.label
            color: root.contentColor
            fontWeight: Font.Bold
        }
        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.generating
            glyph: "\ue5cc" // chevron_right
            size: 20
            color: root.actionEnabled ? TvrPalette.accentText : TvrPalette.disabledText
        }
    }

    HoverHandler {
        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        enabled: root.tappable
        onTapped: root.tapped()
    }
}
