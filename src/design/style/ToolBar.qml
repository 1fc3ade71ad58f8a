import QtQuick
import QtQuick.Templates as T
import TvrTerminal

// The app bar: page background, no elevation, 52 high.
T.ToolBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    font: TvrTypography.bodyMediumFont

    background: Rectangle {
        implicitHeight: 52
        color: TvrPalette.background
    }
}
