import QtQuick
import TvrTerminal

// Holds the application back behind the waiting page until the version check
// is over; the update dialog lives in the gate's own overlay, because the
// application's navigator does not exist yet.
FocusScope {
    id: gate
    objectName: "startup-update-gate"
    // What the gate protects, made once the user may enter.
    property Component content
    // Where the installer's save dialog is asked.
    property SaveFileDialogService saveDialog: null

    // The user may enter (after the frame that first shows the content).
    signal enterApplication()

    readonly property StartupUpdateGateController controller: StartupUpdateGateController {
        services: AppServices
        window: gate.Window.window
        saveDialog: gate.saveDialog
        onEnterApplication: gate.enterApplication()
    }

    Loader {
        objectName: "startup-update-content"
        anchors.fill: parent
        focus: gate.controller.entered
        active: gate.controller.entered
        sourceComponent: gate.content
    }

    StartupUpdateWaitingPage {
        anchors.fill: parent
        visible: !gate.controller.entered
        checking: gate.controller.checking
    }

    FocusScope {
        id: overlay
        objectName: "startup-update-overlay"
        anchors.fill: parent
        visible: !gate.controller.entered
        focus: !gate.controller.entered

        // Made with the dialog's controller and dropped when it closes; never
        // bound to a controller that is already gone.
        Loader {
            id: dialogLoader
            anchors.fill: parent
            focus: true

            Connections {
                target: gate.controller
                function onDialogChanged() {
                    const dialog = gate.controller.dialog
                    if (dialog)
                        dialogLoader.setSource(Qt.resolvedUrl("../update/AppUpdateDialog.qml"), { controller: dialog })
                    else
                        dialogLoader.source = ""
                }
            }
        }
    }
}
