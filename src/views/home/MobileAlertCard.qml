import QtQuick
import TvrTerminal

// The bound company's urgent reminder above the home feed: the title and,
// on the next line, its detail (buildUrgentReminderDetail). It has no action.
Item {
    id: root
    required property string title
    required property string detail

    readonly property real padding: TvrScreenUtil.spacingValue(16)

    objectName: "mobile-alert-card"
    implicitHeight: Math.max(badge.height, message.implicitHeight) + 2 * padding

    TvrBoxShadow {
        anchors.fill: card
        radius: card.radius
        shadows: [{ color: Qt.rgba(TvrPalette.warning.r, TvrPalette.warning.g, TvrPalette.warning.b, 0.14),
                    offsetX: 0, offsetY: 4, blur: 16, spread: 0 }]
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: TvrPalette.warningSoft
        border.width: 1
        border.color: Qt.rgba(TvrPalette.warning.r, TvrPalette.warning.g, TvrPalette.warning.b, 0.22)
    }

    Rectangle {
        id: badge
        objectName: "mobile-alert-card-icon"
        x: root.padding
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        radius: 10
        color: TvrPalette.alertSoft
        // alertSoft equals the card's warningSoft in both palettes: a faint
        // outline keeps the square readable.
        border.width: 1
        border.color: Qt.rgba(TvrPalette.alert.r, TvrPalette.alert.g, TvrPalette.alert.b, 0.18)

        TvrIcon {
            anchors.centerIn: parent
            glyph: "\ue8e5" // trending_up
            size: 20
            color: TvrPalette.warningText
        }
    }
    Text {
        id: message
        objectName: "mobile-alert-card-text"
        x: badge.x + badge.width + TvrScreenUtil.spacingValue(16)
        width: Math.max(0, root.width - x - root.padding)
        anchors.verticalCenter: parent.verticalCenter
        text: root.title + "\n" + root.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: TvrPalette.textSecondary
        font: TvrTypography.font(TvrTypography.bodyStrong.font.pixelSize, 700)
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.42
    }
}
