import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Basic as Basic
import TvrTerminal

T.Dialog {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    padding: 20
    font: TvrTypography.bodyMediumFont

    background: Item {
        TvrBoxShadow {
            anchors.fill: parent
            radius: 16
            shadows: TvrPalette.overlayShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: TvrPalette.surface
        }
    }

    header: TvrText {
        text: control.title
        visible: control.title
        elide: Text.ElideRight
        textStyle: TvrTypography.dialogTitle
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
    }

    footer: Basic.DialogButtonBox {
        visible: count > 0
    }

    T.Overlay.modal: Rectangle {
        color: TvrPalette.scrim
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
