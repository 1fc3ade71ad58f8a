import QtQuick
import QtQuick.Controls
import TvrTerminal

// One endpoint box of the date sheet; the active one takes the next tap.
Rectangle {
    id: root
    property string label
    property string value
    property bool active: false
    signal tapped()

    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x2
    radius: 12
    color: active ? TvrPalette.accentSoft : TvrPalette.canvas
    border.width: 1
    border.color: active ? TvrPalette.accentBorder : TvrPalette.border

    Column {
        id: column
        anchors.verticalCenter: parent.verticalCenter
        x: TvrSpacing.x3
        width: parent.width - 2 * x
        TvrText {
            text: root.label
            textStyle: TvrTypography.caption
            color: TvrPalette.textTertiary
        }
        TvrText {
            width: parent.width
            text: root.value
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: TvrTypography.bodyStrong
            color: TvrPalette.textPrimary
        }
    }
    AbstractButton {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
