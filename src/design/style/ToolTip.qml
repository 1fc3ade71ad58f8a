import QtQuick
import QtQuick.Templates as T
import TvrTerminal

T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 6
    padding: 8
    horizontalPadding: 10
    font: TvrTypography.bodySmallFont

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: TvrPalette.dark ? TvrPalette.textPrimary : "#FFFBF9F5"
    }

    background: Rectangle {
        radius: 6
        color: TvrPalette.dark ? TvrPalette.surfaceElevated : "#F2191816"
        border.width: 1
        border.color: TvrPalette.dark ? TvrPalette.border : Qt.rgba(1, 1, 1, 0.1)
    }
}
