import QtQuick
import QtQuick.Controls
import TvrTerminal

// The chart switch of a pool entry, drawn at `scale` with its layout box
// shrunk by the same factor. Reports a change only while enabled; the shown
// value always follows `value` (the view model's), not the last tap.
Item {
    id: root
    property bool value: false
    property real switchScale: 1
    signal toggled(bool checked)

    implicitWidth: control.implicitWidth * root.switchScale
    implicitHeight: control.implicitHeight * root.switchScale

    Switch {
        id: control
        objectName: root.objectName.length > 0 ? root.objectName + "-control" : ""
        anchors.centerIn: parent
        scale: root.switchScale
        enabled: root.enabled
        checked: root.value
        padding: 0
        opacity: enabled ? 1 : 0.5

        indicator: Rectangle {
            readonly property color offTrack: TvrPalette.borderStrong
            implicitWidth: 44
            implicitHeight: 26
            x: control.leftPadding
            y: control.topPadding + (control.availableHeight - height) / 2
            radius: height / 2
            color: control.checked ? TvrPalette.accent
                : TvrPalette.dark ? offTrack : Qt.rgba(offTrack.r, offTrack.g, offTrack.b, 0.5)
            Behavior on color { ColorAnimation { duration: 150 } }

            // The thumb; no id, so the indicator stays deferred.
            Rectangle {
                width: 20
                height: 20
                radius: 10
                y: 3
                x: control.checked ? parent.width - width - 3 : 3
                color: control.checked ? (TvrPalette.dark ? TvrPalette.textPrimary : TvrPalette.surface)
                                       : (TvrPalette.dark ? TvrPalette.textSecondary : TvrPalette.textTertiary)
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
        onToggled: {
            const wanted = control.checked
            // Back to the model's value until the change is saved.
            control.checked = Qt.binding(() => root.value)
            if (root.enabled)
                root.toggled(wanted)
        }
    }
}
