import QtQuick
import TvrTerminal

// An outlined action button of a diagnosis block: the caption and a chevron,
// or a spinner and the caption while its report generates (then it takes no taps).
Rectangle {
    id: root
    required property string label
    property bool generating: false
    signal tapped

    implicitHeight: TvrScreenUtil.spacingValue(40)
    radius: 10
    color: tap.pressed ? TvrPalette.surfaceHover : TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border
    scale: tap.pressed ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }

    Row {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - TvrScreenUtil.spacingValue(12))
        spacing: root.generating ? TvrScreenUtil.spacingValue(6) : TvrScreenUtil.spacingValue(2)

        CircularProgress {
            objectName: "diagnosis-action-spinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.generating
            size: TvrScreenUtil.spacingValue(14)
            strokeWidth: 2
            color: TvrPalette.textPrimary
            trackColor: "transparent"
        }
        SpecialCardButtonLabel {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - TvrScreenUtil.spacingValue(40))
            label: root.label
            color: TvrPalette.textPrimary
            fontWeight: Font.Bold
        }
        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.generating
            glyph: "\ue5cc" // chevron_right
            size: 20
            color: TvrPalette.accent
        }
    }

    HoverHandler {
        enabled: !root.generating
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        enabled: !root.generating
        onTapped: root.tapped()
    }
}
