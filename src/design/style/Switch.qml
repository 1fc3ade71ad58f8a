import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import TvrTerminal

T.Switch {
    id: control

    readonly property color thumbColor: {
        if (TvrPalette.dark)
            return !enabled ? "#FF6E6E7A" : checked ? "#FFF4F4F6" : "#FFA0A0AB"
        return !enabled ? "#FFA39B8E" : "#FFFFFFFF"
    }
    readonly property color trackColor: {
        if (!enabled)
            return TvrPalette.dark ? "#FF2E2E34" : "#FFF5F2EB"
        return checked ? TvrPalette.accent : TvrPalette.borderStrong
    }
    readonly property color outlineColor: {
        if (TvrPalette.dark)
            return checked && enabled ? "#47D97757" : "#FF3F3F46"
        return checked ? "#4DD97757" : "#FFD6CFBF"
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 8
    font: TvrTypography.bodyMediumFont

    indicator: Rectangle {
        implicitWidth: 44
        implicitHeight: 26
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.trackColor
        border.width: 1
        border.color: control.outlineColor
        Behavior on color { ColorAnimation { duration: 150 } }

        // The thumb; no id, so the indicator stays deferred.
        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: (parent.height - height) / 2
            x: Math.max(3, Math.min(parent.width - width - 3, control.visualPosition * parent.width - width / 2))
            color: control.thumbColor
            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }

            // The hover and press overlay, centred on the thumb and drawn over it.
            Rectangle {
                anchors.centerIn: parent
                width: 36
                height: 36
                radius: 18
                color: TvrPalette.brandOverlay(control.enabled, control.down, control.hovered, control.visualFocus)
            }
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
