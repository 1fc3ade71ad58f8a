import QtQuick
import TvrTerminal

// Surrounds every page, outermost first: the push debug launcher, the
// agreement gate, the subscription prompt, the update gate and keyboard
// dismissal. The navigator (`navigator`) is made only once the update gate
// lets the user in.
FocusScope {
    id: root
    objectName: "page-frame"
    // The navigator with its first page.
    property Component navigator
    property SaveFileDialogService saveDialog: null
    // The folder the push debug sheet offers; empty: no sheet.
    property string pushDebugFolder: ""

    // The start-up gates let the user in.
    signal enterApplication()

    PushDebugLauncher {
        anchors.fill: parent
        folder: root.pushDebugFolder

        StartupAgreementGate {
            anchors.fill: parent
            focus: true
            content: Component {
                StartupSubscriptionPromptGate {
                    focus: true
                    StartupUpdateGate {
                        anchors.fill: parent
                        focus: true
                        saveDialog: root.saveDialog /* made by a gate's loader: a bound file's content would not be */ // qmllint disable unqualified
                        onEnterApplication: root.enterApplication() /* made by a gate's loader: a bound file's content would not be */ // qmllint disable unqualified
                        content: Component {
                            DismissKeyboardOnTapOutside {
                                Loader {
                                    anchors.fill: parent
                                    focus: true
                                    sourceComponent: root.navigator /* made by a gate's loader: a bound file's content would not be */ // qmllint disable unqualified
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
