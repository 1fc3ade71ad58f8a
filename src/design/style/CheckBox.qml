import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import TvrTerminal

T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 8
    font: TvrTypography.bodyMediumFont

    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        color: control.checkState !== Qt.Unchecked ? TvrPalette.accent : "transparent"
        border.width: control.checkState !== Qt.Unchecked ? 0 : 1
        border.color: TvrPalette.borderStrong

        TvrIcon {
            anchors.centerIn: parent
            size: 14
            color: "#FFFFFFFF"
            glyph: control.checkState === Qt.PartiallyChecked ? "\ue15b" : "\ue5ca"
            visible: control.checkState !== Qt.Unchecked
        }
        Rectangle {
            anchors.centerIn: parent
            width: 32
            height: 32
            radius: 16
            color: TvrPalette.brandOverlay(control.enabled, control.down, control.hovered, control.visualFocus)
        }
    }

    contentItem: CheckLabel {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: TvrPalette.textBody
    }
}
