import QtQuick
import TvrTerminal

// One 26 × 26 page button: a number (filled accent when selected) or an arrow
// (accent when tappable, tertiary when not).
Rectangle {
    id: root
    property real size: 26
    // A page number, or the previous or next arrow.
    enum Arrow { NoArrow, Previous, Next }
    property int arrow: SpecialCardPageButton.NoArrow
    readonly property string glyph: root.arrow === SpecialCardPageButton.Previous ? "\ue5cb" /* chevron_left */
                                    : root.arrow === SpecialCardPageButton.Next ? "\ue5cc" /* chevron_right */ : ""
    property real iconSize: 20
    property int number: 0
    property bool selected: false
    property bool tappable: true
    signal tapped

    width: root.size
    height: root.size
    radius: 8
    color: root.selected ? TvrPalette.accentStrong : TvrPalette.surface
    border.width: 1
    border.color: root.selected ? TvrPalette.accentStrong : TvrPalette.border
    opacity: tap.pressed ? 0.8 : 1
    Accessible.role: Accessible.Button
    Accessible.name: root.arrow === SpecialCardPageButton.Previous ? "上一页"
                     : root.arrow === SpecialCardPageButton.Next ? "下一页" : String(root.number)
    Accessible.checked: root.selected

    TvrIcon {
        anchors.centerIn: parent
        visible: root.glyph.length > 0
        glyph: root.glyph
        size: root.iconSize
        color: root.tappable ? TvrPalette.accentText : TvrPalette.textTertiary
    }
    Text {
        anchors.centerIn: parent
        visible: root.glyph.length === 0
        text: root.number
        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
        color: root.selected ? "white" : TvrPalette.textSecondary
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
