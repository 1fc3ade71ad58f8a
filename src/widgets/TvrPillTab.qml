import QtQuick
import TvrTerminal

// The pill-shaped tab of every horizontal tab strip.
Item {
    id: root
    property string label
    property bool selected: false
    // Left and right of the caption, before scaling (14 for category strips, 8 for chart ranges).
    property real horizontalPadding: 14
    signal tapped()

    readonly property real sidePadding: horizontalPadding * TvrScreenUtil.spacingScale

    implicitWidth: caption.implicitWidth + 2 * sidePadding
    implicitHeight: 30
    height: 30

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.tapped()

    TvrBoxShadow {
        anchors.fill: pill
        radius: pill.radius
        visible: !root.selected && !TvrPalette.dark
        shadows: [{ color: Qt.rgba(TvrPalette.textPrimary.r, TvrPalette.textPrimary.g, TvrPalette.textPrimary.b, 0.04),
                    offsetX: 0, offsetY: 1, blur: 4, spread: 0 }]
    }

    Rectangle {
        id: pill
        objectName: "tvr-pill-tab-surface"
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? TvrPalette.accentSoft : TvrPalette.surface
        border.width: 1
        border.color: root.selected ? Qt.rgba(0xD9 / 255, 0x77 / 255, 0x57 / 255, 0.28) : TvrPalette.border
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        id: ink
        anchors.fill: parent
        radius: height / 2
        color: TvrPalette.brandOverlay(root.enabled, tap.pressed, hover.hovered, false)
    }

    Text {
        id: caption
        objectName: "tvr-pill-tab-label"
        x: root.sidePadding
        width: Math.max(0, root.width - 2 * root.sidePadding)
        height: 30
        text: root.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        color: root.selected ? TvrPalette.accentText : TvrPalette.textBody
        font: TvrTypography.font(12 * TvrScreenUtil.fontScale * TvrTypography.textScale, root.selected ? 700 : 600)
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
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
