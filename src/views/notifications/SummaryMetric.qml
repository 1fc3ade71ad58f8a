import QtQuick
import QtQuick.Layouts
import TvrTerminal

// A label above a value in a tinted box.
Rectangle {
    id: root
    required property string label
    required property string value
    required property color valueColor

    radius: 8
    color: TvrPalette.surfaceMuted
    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x3
    implicitWidth: column.implicitWidth + 2 * TvrSpacing.x3

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        spacing: 2
        TvrText {
            text: root.label
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
        }
        TvrText {
            objectName: "summary-metric-value"
            text: root.value
            textStyle: TvrTypography.panelTitle
            color: root.valueColor
        }
    }
}
