import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The profile pages' app bar: back and a centred title.
ToolBar {
    id: bar
    property string title
    property string keyPrefix

    background: Rectangle { color: TvrPalette.background }
    RowLayout {
        anchors.fill: parent
        spacing: 4
        ToolButton {
            objectName: bar.keyPrefix + "-back"
            contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
            onClicked: AppNavigation.pop()
        }
        TvrText {
            Layout.fillWidth: true
            Layout.rightMargin: 48
            horizontalAlignment: Text.AlignHCenter
            text: bar.title
            textStyle: TvrTypography.pageTitle
            elide: Text.ElideRight
        }
    }
}
