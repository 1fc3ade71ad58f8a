import QtQuick
import TvrTerminal

// The small mode label of a history entry: "聊天" or "工作".
Rectangle {
    id: badge
    // A ChatKinds.Mode value.
    required property int mode
    readonly property bool isAgent: mode === ChatKinds.Agent

    implicitWidth: label.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
    implicitHeight: 26
    radius: 6
    border.width: 1
    border.color: isAgent ? TvrPalette.accentBorder : TvrPalette.border
    color: isAgent ? TvrPalette.accentSoft : TvrPalette.surfaceSubtle

    TvrText {
        id: label
        anchors.centerIn: parent
        text: badge.isAgent ? "工作" : "聊天"
        textStyle: TvrTypography.caption
        color: badge.isAgent ? TvrPalette.accentText : TvrPalette.textBody
        lineHeight: 1.0
        lineHeightMode: Text.ProportionalHeight
        maximumLineCount: 1
        wrapMode: Text.NoWrap
    }
}
