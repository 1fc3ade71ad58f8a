import QtQuick
import TvrTerminal

// One order book level: label in its direction colour, price and volume
// right-aligned; a figure too long for its column is cut, not shrunk.
Item {
    id: root
    required property string label
    required property string price
    required property string volume
    required property int direction
    property color tint: TvrPalette.textBody

    Text {
        id: labelText
        anchors.verticalCenter: parent.verticalCenter
        width: root.width * 0.28
        text: root.label
        textFormat: Text.PlainText
        font: TvrTypography.font(TvrScreenUtil.fontValue(10), Font.Medium)
        color: root.tint
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        x: labelText.width
        width: root.width * 0.4
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        text: root.price
        textFormat: Text.PlainText
        font: TvrTypography.font(TvrScreenUtil.fontValue(10), Font.DemiBold)
        color: TvrPalette.textPrimary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        width: root.width * 0.32
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideLeft
        text: root.volume
        textFormat: Text.PlainText
        font: TvrTypography.font(TvrScreenUtil.fontValue(10), Font.Normal)
        color: TvrPalette.textSecondary
    }
}
