pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// Until the agreement is accepted the user sees only its dialogs and the
// legal texts; the content (everything below the gate) is made only after.
FocusScope {
    id: gate
    objectName: "startup-agreement-gate"
    // What the gate protects, made once the agreement is accepted.
    property Component content

    readonly property StartupAgreementGateState gateState: StartupAgreementGateState {}
    readonly property bool open: !gateState.checking && gateState.accepted

    Loader {
        id: contentLoader
        objectName: "startup-agreement-content"
        anchors.fill: parent
        active: gate.open
        focus: gate.open
        sourceComponent: gate.content
    }

    // The system back action (Escape, the back mouse button, Alt+Left) closes nothing here.
    FocusScope {
        id: blocker
        anchors.fill: parent
        visible: !gate.open
        enabled: visible
        focus: visible
        onVisibleChanged: if (visible) forceActiveFocus()
        Component.onCompleted: if (visible) forceActiveFocus()

        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                    || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier)))
                event.accepted = true
        }

        Rectangle {
            objectName: "startup-agreement-backdrop"
            anchors.fill: parent
            color: TvrPalette.background
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.BackButton | Qt.ForwardButton
        }

        // The panel of the gate's state, made when it shows.
        Repeater {
            id: panels
            // A change notice that leaves the panel as it was does not make it anew.
            readonly property int panel: gate.gateState.panel
            model: panels.panel === StartupAgreementGateState.NoPanel ? [] : [panels.panel]
            delegate: DelegateChooser {
                role: "modelData"
                DelegateChoice {
                    roleValue: StartupAgreementGateState.Agreement
                    StartupAgreementDialog {
                        anchors.centerIn: parent
                        width: Math.min(420, gate.width - 2 * TvrSpacing.x5)
                        availableHeight: gate.height
                        onAgreeRequested: gate.gateState.agree()
                        onDisagreeRequested: gate.gateState.disagree()
                        onLinkRequested: function (linkKey) { gate.gateState.openLegalLink(linkKey) }
                    }
                }
                DelegateChoice {
                    roleValue: StartupAgreementGateState.Decline
                    StartupAgreementDeclineDialog {
                        anchors.centerIn: parent
                        width: Math.min(360, gate.width - 2 * TvrSpacing.x5)
                        onExitRequested: gate.gateState.exitAfterDecline()
                        onViewAgreementRequested: gate.gateState.viewAgreement()
                    }
                }
                DelegateChoice {
                    roleValue: StartupAgreementGateState.LegalText
                    StartupLegalDocumentPage {
                        anchors.fill: parent
                        title: gate.gateState.legalDocumentTitle
                        url: gate.gateState.legalDocumentUrl
                        onCloseRequested: gate.gateState.closeLegalDocument()
                    }
                }
            }
        }
    }
}
