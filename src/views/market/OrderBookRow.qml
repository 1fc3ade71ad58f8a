import QtQuick
import TvrTerminal

// One order-book level: label, price in its market colour, volume in lots.
// Figures keep the caption size; what does not fit its column is cut.
Item {
    id: row
    required property int index
    required property string label
    required property string price
    required property string volume
    required property int direction
    property color priceColor: TvrPalette.textBody

    TvrText {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        text: row.label
        textStyle: TvrTypography.caption
        color: TvrPalette.textSecondary
    }
    TvrText {
        anchors.left: labelText.right
        anchors.right: volumeText.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: row.price
        textStyle: TvrTypography.caption
        color: row.priceColor
        elide: Text.ElideRight
        font: TvrTypography.font(TvrTypography.caption.size, 600)
    }
    TvrText {
        id: volumeText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(28, Math.min(implicitWidth, parent.width * 0.4))
        horizontalAlignment: Text.AlignRight
        text: row.volume
        textStyle: TvrTypography.caption
        color: TvrPalette.textBody
        elide: Text.ElideLeft
    }
}
