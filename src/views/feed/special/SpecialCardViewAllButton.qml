import QtQuick
import TvrTerminal

// The flat accent "全部" / "更多" link of the special cards; without a handler
// (`enabled` false) it is greyed and does nothing.
Item {
    id: root
    property string label: "全部"
    property string labelKey: ""
    property string arrowKey: ""
    signal pressed

    readonly property color tint: root.enabled ? TvrPalette.accentText : TvrPalette.textTertiary

    implicitWidth: row.implicitWidth + 2 * TvrScreenUtil.spacingValue(6)
    implicitHeight: Math.max(TvrScreenUtil.spacingValue(28), row.implicitHeight + 2 * TvrScreenUtil.spacingValue(4))
    opacity: tap.pressed ? 0.7 : 1

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 1
        SpecialCardButtonLabel {
            objectName: root.labelKey
            anchors.verticalCenter: parent.verticalCenter
            label: root.label
            color: root.tint
            fontWeight: Font.Bold
        }
        TvrIcon {
            objectName: root.arrowKey
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue5cc" // chevron_right
            size: 20
            color: root.tint
        }
    }

    HoverHandler {
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        enabled: root.enabled
        onTapped: root.pressed()
    }
}
