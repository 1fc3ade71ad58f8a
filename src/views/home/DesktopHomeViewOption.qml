import QtQuick
import TvrTerminal

// One category of the feed category pill: its label, centred; the selected
// one in the accent colour on a raised surface.
Item {
    id: root
    // "desktop" or "mobile"; with the tab key it names the option's items.
    required property string mode
    required property string tabKey
    required property string text
    required property bool selected
    required property bool compact
    signal tapped()

    readonly property real sidePadding: TvrScreenUtil.spacingValue(compact ? 8 : 18)
    readonly property tvrTextStyle textStyle: compact ? TvrTypography.mobileSectionTitle : TvrTypography.body

    objectName: mode + "-home-" + tabKey + "-option"
    implicitWidth: caption.implicitWidth + 2 * sidePadding

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.tapped()

    Rectangle {
        objectName: root.objectName + "-surface"
        anchors.fill: parent
        radius: 12
        color: root.selected ? (TvrPalette.dark ? TvrPalette.surfaceAccent : TvrPalette.surface)
                             : (TvrPalette.dark ? TvrPalette.surfaceSubtle : "transparent")
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    Text {
        id: caption
        x: root.sidePadding
        width: Math.max(0, root.width - 2 * root.sidePadding)
        height: root.height
        text: root.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        // A label longer than its share of the pill is cut, never shrunk
        // below the style's size.
        elide: Text.ElideRight
        color: root.selected ? TvrPalette.accentText : TvrPalette.textBody
        font: TvrTypography.font(root.textStyle.font.pixelSize, root.selected ? 700 : 600)
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.tapped()
    }
}
