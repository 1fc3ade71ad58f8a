import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import TvrTerminal

T.ToolButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 6
    font: TvrTypography.labelLargeFont
    icon.width: 20
    icon.height: 20
    icon.color: TvrPalette.textPrimary

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: TvrPalette.textPrimary
    }

    background: Rectangle {
        implicitWidth: 36
        implicitHeight: 36
        radius: 10
        color: TvrPalette.brandOverlay(control.enabled, control.down, control.hovered, control.visualFocus)
    }
}
