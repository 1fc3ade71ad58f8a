import QtQuick
import QtQuick.Layouts
import TvrTerminal

// One figure of the wide header: icon, value and label.
Rectangle {
    id: root
    property string label
    property string value
    property string glyph

    implicitWidth: 118
    implicitHeight: 60
    radius: 10
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 10
        spacing: 8
        TvrIcon { glyph: root.glyph; size: 18; color: TvrPalette.accentText }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            TvrText {
                objectName: root.objectName.length > 0 ? root.objectName + "-value" : ""
                Layout.fillWidth: true
                text: root.value
                textStyle: TvrTypography.panelTitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TvrText {
                Layout.fillWidth: true
                text: root.label
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
