import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The profile pages' app bar: back and a centred title.
ToolBar {
    id: bar
    property string title
    property string keyPrefix
    // Only a page above another one has somewhere to go back to.
    property bool showBack: true

    background: Rectangle { color: TvrPalette.background }
    RowLayout {
        anchors.fill: parent
        spacing: 4
        ToolButton {
            objectName: bar.keyPrefix + "-back"
            visible: bar.showBack
            contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
            onClicked: AppNavigation.pop()
        }
        TvrText {
            Layout.fillWidth: true
            Layout.leftMargin: bar.showBack ? 0 : 48
            Layout.rightMargin: 48
            horizontalAlignment: Text.AlignHCenter
            text: bar.title
            textStyle: TvrTypography.pageTitle
            elide: Text.ElideRight
        }
    }
}
