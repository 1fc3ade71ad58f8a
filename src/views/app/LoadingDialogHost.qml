import QtQuick
import TvrTerminal

// Shows the loading dialog service's modal spinner while the service asks for
// it; the popup is created then, not with the window.
Item {
    id: host
    objectName: "loading-dialog-host"
    anchors.fill: parent
    required property LoadingDialogService service

    Loader {
        anchors.fill: parent
        active: host.service.visible
        source: "LoadingDialogPopup.qml"
    }
}
