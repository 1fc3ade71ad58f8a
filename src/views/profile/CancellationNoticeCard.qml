import QtQuick
import QtQuick.Layouts
import TvrTerminal

// One thing the user confirms before cancelling the account.
Rectangle {
    id: notice
    required property string title
    required property string description

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: TvrPalette.surfaceMuted
    border.width: 1
    border.color: TvrPalette.borderSubtle

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: notice.title
            color: TvrPalette.textPrimary
            font: TvrTypography.font(TvrScreenUtil.fontValue(15) * TvrTypography.textScale, TvrTypography.bodyStrong.weight)
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: notice.description
            color: TvrPalette.textTertiary
            font: TvrTypography.body.font
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(font.pixelSize * 1.6)
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
