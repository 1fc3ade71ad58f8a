import QtQuick
import QtQuick.Controls
import TvrTerminal

// One entry of the mobile bottom navigation. `progress` (0 … 1) says how much
// it is the current one, so the highlight follows the pager while it moves.
AbstractButton {
    id: root
    property string label
    property string glyph
    property string selectedGlyph
    property real progress: 0
    property bool selected: false
    property int count: 0

    readonly property real p: Math.max(0, Math.min(1, progress))
    readonly property color idleColor: TvrPalette.textTertiary
    readonly property color accentColor: TvrPalette.accent
    readonly property color labelColor: Qt.rgba(idleColor.r + (accentColor.r - idleColor.r) * p,
                                                idleColor.g + (accentColor.g - idleColor.g) * p,
                                                idleColor.b + (accentColor.b - idleColor.b) * p,
                                                idleColor.a + (accentColor.a - idleColor.a) * p)

    hoverEnabled: true
    leftPadding: TvrScreenUtil.spacingValue(2)
    rightPadding: TvrScreenUtil.spacingValue(2)
    topPadding: TvrScreenUtil.spacingValue(2)
    bottomPadding: TvrScreenUtil.spacingValue(2)
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected

    background: Rectangle {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        radius: 12
        color: TvrPalette.brandOverlay(root.enabled, root.pressed, root.hovered, root.visualFocus)
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: TvrScreenUtil.spacingValue(2)

            Item {
                width: 50
                height: 22
                anchors.horizontalCenter: parent.horizontalCenter
                Rectangle {
                    objectName: "mobile-bottom-nav-indicator-" + root.label
                    anchors.centerIn: parent
                    width: 22 + 28 * root.p
                    height: 22
                    radius: height / 2
                    color: TvrPalette.dark ? TvrPalette.accentStrong : TvrPalette.accentSoft
                    opacity: root.p
                    Behavior on width { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
                }
                TvrIcon {
                    anchors.centerIn: parent
                    glyph: root.glyph
                    size: 19
                    color: TvrPalette.textTertiary
                    opacity: 1 - root.p
                }
                TvrIcon {
                    anchors.centerIn: parent
                    glyph: root.selectedGlyph
                    size: 19
                    color: TvrPalette.dark ? TvrPalette.textPrimary : root.labelColor
                    opacity: root.p
                }
                NavigationCountBadge {
                    objectName: visible ? "mobile-workbench-generating-badge" : ""
                    visible: root.count > 0
                    count: root.count
                    // Its left edge 7 to the right of the indicator's centre, overflowing above it.
                    x: parent.width / 2 + 7
                    y: -5
                    z: 2
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.label
                color: root.labelColor
                font: TvrTypography.font(TvrTypography.caption.size * TvrTypography.textScale, root.p >= 0.5 ? 700 : 600)
                textFormat: Text.PlainText
            }
        }
    }
}
