import QtQuick
import TvrTerminal

// One tab button of the desktop sidebar: icon and label, filled when
// selected, with the generating count badge and the recommendation dot.
Item {
    id: root
    required property string label
    required property string glyph
    required property bool selected
    property int count: 0
    property bool showDot: false
    signal tapped()

    height: 40

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.selected ? TvrPalette.accentSoft : "transparent"
        border.width: 1
        border.color: root.selected ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.28)
                                    : "transparent"
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: TvrPalette.brandOverlay(true, tap.pressed, hover.hovered, false)
    }
    TvrIcon {
        id: icon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.glyph
        size: 18
        color: root.selected ? TvrPalette.accentText : TvrPalette.textSecondary
    }
    Text {
        id: caption
        x: icon.x + icon.width + 10
        width: Math.min(implicitWidth, root.width - x - 12 - (badge.visible ? badge.width + 8 : 0))
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.selected ? TvrPalette.accentText : TvrPalette.textBody
        font: TvrTypography.font(TvrScreenUtil.fontValue(15) * TvrTypography.textScale, 700)
    }
    Rectangle {
        objectName: "desktop-workbench-recommendation-dot"
        visible: root.showDot
        width: 8
        height: 8
        radius: 4
        x: caption.x + caption.width - 2
        y: caption.y - 4
        color: TvrPalette.accent
        border.width: 1
        border.color: TvrPalette.background
    }
    NavigationCountBadge {
        id: badge
        objectName: "desktop-workbench-generating-badge"
        visible: root.count > 0
        large: true
        count: root.count
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.tapped()
    }
}
