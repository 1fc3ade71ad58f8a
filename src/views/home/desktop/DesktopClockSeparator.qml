import QtQuick
import TvrTerminal

// The ":" between the clock's hour and minute tiles.
Item {
    implicitWidth: TvrScreenUtil.spacingValue(10)
    implicitHeight: 20

    Text {
        anchors.centerIn: parent
        text: ":"
        color: TvrPalette.accentText
        lineHeight: 1
        font: TvrTypography.tabularFont(TvrScreenUtil.fontValue(14), 800)
    }
}
