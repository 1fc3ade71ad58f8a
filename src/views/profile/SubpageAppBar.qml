import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The title bar of a pushed page: the way back (only above another page) and
// the title, over a column at most `columnWidth` wide.
ToolBar {
    id: bar
    property string title
    // Prefix of the keys ("<prefix>-app-bar", "<prefix>-back", "<prefix>-title").
    property string keyPrefix
    property bool showBack: true
    property real columnWidth: width

    objectName: bar.keyPrefix + "-app-bar"
    background: Rectangle { color: TvrPalette.background }
    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(bar.columnWidth, parent.width)
        height: parent.height
        spacing: 0
        ToolButton {
            id: back
            objectName: bar.keyPrefix + "-back"
            Layout.leftMargin: 4
            visible: bar.showBack
            Accessible.name: "返回"
            contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
            onClicked: AppNavigation.pop()
        }
        TvrText {
            objectName: bar.keyPrefix + "-title"
            Layout.fillWidth: true
            Layout.leftMargin: back.visible ? 4 : 16
            Layout.rightMargin: 16
            text: bar.title
            textStyle: TvrTypography.pageTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
    }
}
