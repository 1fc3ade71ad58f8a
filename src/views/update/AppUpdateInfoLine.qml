import QtQuick
import QtQuick.Layouts
import TvrTerminal

// A label with its value at the right.
RowLayout {
    id: line
    required property string label
    required property string value

    spacing: TvrSpacing.x3
    TvrText {
        text: line.label
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }
    Item { Layout.fillWidth: true }
    TvrText {
        text: line.value
        textStyle: TvrTypography.bodyStrong
        color: TvrPalette.textPrimary
    }
}
