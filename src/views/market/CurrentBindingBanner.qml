import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The bound company: its name (or "未绑定股票"), its code and a status pill.
Rectangle {
    id: root
    objectName: "stock-search-current-binding"
    property string title
    property string stockCode

    implicitHeight: 72
    radius: 14
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TvrText {
                Layout.fillWidth: true
                text: root.title
                textStyle: TvrTypography.bodyStrong
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TvrText {
                visible: root.stockCode.length > 0
                text: root.stockCode
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
            }
        }
        Rectangle {
            objectName: "stock-search-binding-tag"
            implicitWidth: tagText.implicitWidth + 20
            implicitHeight: 26
            radius: 13
            color: root.stockCode.length > 0 ? TvrPalette.accentSoft : TvrPalette.surfaceMuted
            TvrText {
                id: tagText
                anchors.centerIn: parent
                text: root.stockCode.length > 0 ? "当前股票" : "未绑定"
                textStyle: TvrTypography.caption
                color: root.stockCode.length > 0 ? TvrPalette.accentText : TvrPalette.textSecondary
            }
        }
    }
}
