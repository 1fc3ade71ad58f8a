import QtQuick
import TvrTerminal

// One tracked report in the marquee: its title and time; accent and heavier
// under the pointer.
Item {
    id: root
    required property string title
    required property string time
    signal tapped

    readonly property bool hovered: hover.hovered

    implicitWidth: label.implicitWidth + 2 * TvrScreenUtil.spacingValue(4)
    implicitHeight: TvrScreenUtil.spacingValue(22)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: TvrPalette.accentSplash
        visible: tap.pressed
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.title + "  " + root.time
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: TvrTypography.font(TvrScreenUtil.fontValue(12), root.hovered ? Font.ExtraBold : Font.DemiBold)
        color: root.hovered ? TvrPalette.accentText : TvrPalette.textSecondary
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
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
