import QtQuick
import QtQuick.Templates as T
import TvrTerminal

T.ApplicationWindow {
    id: window
    color: TvrPalette.background
    font: TvrTypography.bodyMediumFont

    // Controls this style does not draw itself fall back to the Basic style,
    // which reads these roles.
    palette.window: TvrPalette.background
    palette.windowText: TvrPalette.textPrimary
    palette.base: TvrPalette.surface
    palette.alternateBase: TvrPalette.surfaceSubtle
    palette.text: TvrPalette.textBody
    palette.button: TvrPalette.surface
    palette.buttonText: TvrPalette.textBody
    palette.brightText: "#FFFFFFFF"
    palette.highlight: TvrPalette.accent
    palette.highlightedText: "#FFFFFFFF"
    palette.placeholderText: TvrPalette.textTertiary
    palette.toolTipBase: TvrPalette.dark ? TvrPalette.surfaceElevated : "#F2191816"
    palette.toolTipText: TvrPalette.dark ? TvrPalette.textPrimary : "#FFFBF9F5"
    palette.light: TvrPalette.surfaceHover
    palette.midlight: TvrPalette.borderSubtle
    palette.mid: TvrPalette.border
    palette.dark: TvrPalette.textPrimary
    palette.shadow: "#40000000"
    palette.link: TvrPalette.accentText

    Behavior on color { ColorAnimation { duration: 200 } }
}
