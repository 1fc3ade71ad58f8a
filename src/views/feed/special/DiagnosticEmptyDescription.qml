import QtQuick
import TvrTerminal

// An empty section: a dashed box with an inbox and the summary; no tap.
Rectangle {
    id: root
    objectName: "diagnostic-empty-description"
    required property string summary

    implicitHeight: TvrScreenUtil.spacingValue(148)
    color: TvrPalette.dark ? TvrPalette.surfaceSubtle : "#FBF9F5"
    radius: 10

    DiagnosticEmptyBorder {
        anchors.fill: parent
        strokeColor: TvrPalette.border
    }
    Column {
        anchors.centerIn: parent
        width: Math.min(420, root.width - TvrScreenUtil.spacingValue(24))
        spacing: TvrScreenUtil.spacingValue(12)
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue156" // inbox
            size: 34
            color: TvrPalette.textTertiary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.summary
            textFormat: Text.PlainText
            font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Medium)
            lineHeight: 1.55
            color: TvrPalette.textSecondary
        }
    }
}
