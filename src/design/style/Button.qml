import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import TvrTerminal

// highlighted: the filled button; flat: the text button; otherwise outlined.
// A disabled button keeps its shape in the palette's disabled colours rather
// than fading: faded, a filled button's label fell to under 2:1 on its fill.
T.Button {
    id: control

    readonly property bool filled: highlighted && !flat
    readonly property color foreground: {
        if (!enabled)
            return TvrPalette.disabledText
        if (filled)
            return TvrPalette.dark ? TvrPalette.accentText : "#FFFFFFFF"
        if (flat)
            return TvrPalette.accentText
        return TvrPalette.textBody
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 8
    // Follows `padding`, so a button that sets its own keeps its label's room.
    horizontalPadding: padding * 2
    spacing: 8
    font: TvrTypography.labelLargeFont

    icon.width: 18
    icon.height: 18
    icon.color: foreground

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.foreground
    }

    background: Rectangle {
        implicitWidth: 44
        implicitHeight: 40
        radius: 10
        color: !control.filled ? "transparent"
               : !control.enabled ? TvrPalette.disabledBackground
               : TvrPalette.dark ? "#1FD97757" : TvrPalette.textPrimary
        border.width: control.flat ? 0 : (control.filled && control.enabled && !TvrPalette.dark ? 0 : 1)
        border.color: control.filled && control.enabled ? TvrPalette.accentBorder : TvrPalette.border

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: TvrPalette.brandOverlay(control.enabled, control.down, control.hovered, control.visualFocus)
        }
    }
}
