import QtQuick
import TvrTerminal

// A tag of a feed card: an optional icon and a short label. Plain tags are
// pills (filled in the light theme, outlined in the dark one); compact tags
// are bare text in the body colour.
Item {
    id: root
    property string label
    // The pill's fill in the light theme (already at its tag opacity).
    property color backgroundColor: "transparent"
    property color foregroundColor: TvrPalette.accentText
    // A Material icon font glyph; empty for none.
    property string iconGlyph
    property bool compact: false

    readonly property bool outlined: !compact && TvrPalette.dark
    readonly property color tagColor: compact ? TvrPalette.textBody
                                              : outlined ? TvrPalette.accentText : foregroundColor
    readonly property real sideInset: compact ? 0 : 8 * TvrScreenUtil.spacingScale
    readonly property real verticalInset: compact ? 0 : 5 * TvrScreenUtil.spacingScale
    readonly property real fontSize: (compact ? 12 : 11) * TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property real iconSpace: iconGlyph.length > 0 ? icon.width + content.spacing : 0

    // From the parts' natural sizes: the label's own width follows the pill's.
    implicitWidth: iconSpace + caption.implicitWidth + 2 * sideInset
    implicitHeight: Math.max(iconGlyph.length > 0 ? icon.height : 0, caption.implicitHeight) + 2 * verticalInset

    Rectangle {
        anchors.fill: parent
        visible: !root.compact
        radius: height / 2
        color: root.outlined ? "transparent" : root.backgroundColor
        border.width: root.outlined ? 1 : 0
        border.color: TvrPalette.accent
    }

    Row {
        id: content
        x: root.sideInset
        y: root.verticalInset
        spacing: 4 * TvrScreenUtil.spacingScale

        TvrIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconGlyph.length > 0
            glyph: root.iconGlyph
            size: root.compact ? 16 : 14
            color: root.tagColor
        }
        Text {
            id: caption
            objectName: "feed-pill-label"
            anchors.verticalCenter: parent.verticalCenter
            // A label wider than the pill's room is cut, not drawn past it.
            width: Math.min(implicitWidth, Math.max(0, root.width - 2 * root.sideInset - root.iconSpace))
            text: root.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: root.tagColor
            font: TvrTypography.font(root.fontSize, root.compact ? 500 : 600)
            lineHeightMode: Text.FixedHeight
            lineHeight: root.fontSize * 1.1
        }
    }
}
