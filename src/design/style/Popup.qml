import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import TvrTerminal

// The Basic popup with the palette's scrim behind a modal one, so sheets and
// menus dim the page as dialogs and drawers do, in both themes.
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: 12

    background: Rectangle {
        color: control.palette.window
        border.color: control.palette.dark
    }

    T.Overlay.modal: Rectangle {
        color: TvrPalette.scrim
    }
    T.Overlay.modeless: Rectangle {
        color: TvrPalette.scrim
    }
}
