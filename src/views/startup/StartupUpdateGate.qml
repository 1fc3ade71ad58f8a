import QtQuick
import TvrTerminal

// Holds the application back behind the waiting page until the version check
// is over; the update dialog lives in the gate's own overlay, because the
// application's navigator does not exist yet.
Item {
    id: gate
    objectName: "startup-update-gate"
    // What the gate protects, made once the user may enter.
    property Component content
    // Where the installer's save dialog is asked.
    property SaveFileDialogService saveDialog: null

    // The user may enter (after the frame that first shows the content).
    signal enterApplication()

    readonly property StartupUpdateGateController controller: StartupUpdateGateController {
        window: gate.Window.window
        saveDialog: gate.saveDialog
        onEnterApplication: gate.enterApplication()
    }

    Loader {
        objectName: "startup-update-content"
        anchors.fill: parent
        active: gate.controller.entered
        sourceComponent: gate.content
    }

    StartupUpdateWaitingPage {
        anchors.fill: parent
        visible: !gate.controller.entered
        checking: gate.controller.checking
    }

    Item {
        id: overlay
        objectName: "startup-update-overlay"
        anchors.fill: parent
        visible: !gate.controller.entered

        Loader {
            anchors.fill: parent
            active: gate.controller.dialog !== null
            sourceComponent: AppUpdateDialog {
                controller: gate.controller.dialog
            }
        }
    }
}
