import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The left panel of the desktop card: brand mark, product name and tagline.
Rectangle {
    id: panel
    color: TvrPalette.surfaceAccent
    // The brand content shrinks to fit a small panel.
    readonly property real fit: Math.min(1, height / 460, width / 330)

    ColumnLayout {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -24 * panel.fit
        spacing: 16 * panel.fit
        scale: 1

        LoginBrandMark {
            Layout.alignment: Qt.AlignHCenter
            size: 70 * panel.fit
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "塔维琳 4.0"
            color: TvrPalette.textPrimary
            font.family: "TvrNotoSerifSC"
            font.pixelSize: 30 * panel.fit
            font.weight: Font.DemiBold
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "durevarir"
            color: TvrPalette.textSecondary
            font: TvrTypography.font(14 * panel.fit)
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 28
        spacing: 12
        Rectangle { width: parent.width; height: 1; color: TvrPalette.border }
        RowLayout {
            width: parent.width
            Text { text: "/"; color: TvrPalette.textTertiary; font: TvrTypography.font(11) }
            Item { Layout.fillWidth: true }
            Text { text: "ENTERPRISE AGENT"; color: TvrPalette.textTertiary; font: TvrTypography.font(11, Font.Medium) }
            Item { Layout.fillWidth: true }
            Text { text: "/"; color: TvrPalette.textTertiary; font: TvrTypography.font(11) }
        }
    }
}
