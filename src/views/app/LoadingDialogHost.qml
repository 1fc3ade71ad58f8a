import QtQuick
import QtQuick.Controls
import TvrTerminal

// Shows the loading dialog service's modal spinner. Neither the barrier nor
// the back action closes it: only the service does, when its work ends.
Item {
    id: host
    objectName: "loading-dialog-host"
    anchors.fill: parent
    required property LoadingDialogService service

    Popup {
        id: dialog
        objectName: "loading-dialog"
        parent: host
        anchors.centerIn: parent
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        visible: host.service.visible
        padding: TvrSpacing.x6
        background: Rectangle {
            radius: 12
            color: TvrPalette.surface
        }
        contentItem: BusyIndicator {
            objectName: "loading-dialog-spinner"
            running: dialog.visible
        }
    }
}
