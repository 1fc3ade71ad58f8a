import QtQuick
import TvrTerminal

// The bordered box around one of the feedback page's fields.
Rectangle {
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.borderSubtle
    radius: 4
}
