import QtQuick
import TvrTerminal

// The tracked-days figure: the label, then the value in the accent (only a
// value that is not blank or zero) and its unit.
Row {
    id: root
    objectName: "diagnostic-stat-label"
    required property string label
    required property string value
    required property string unit

    readonly property string shownValue: root.value.trim()
    // The card data already clears a zero value.
    readonly property bool showsValue: root.shownValue.length > 0
    readonly property font statFont: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.ExtraBold)

    spacing: 0
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        font: root.statFont
        color: TvrPalette.textPrimary
    }
    Text {
        objectName: "diagnostic-stat-value"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showsValue
        leftPadding: TvrScreenUtil.spacingValue(3)
        rightPadding: TvrScreenUtil.spacingValue(3)
        text: root.shownValue
        textFormat: Text.PlainText
        font: root.statFont
        color: TvrPalette.accentText
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showsValue
        text: root.unit
        textFormat: Text.PlainText
        font: root.statFont
        color: TvrPalette.textPrimary
    }
}
