import QtQuick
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

        Loader {
            active: !gate.open && !gate.gateState.checking && !gate.gateState.legalDocumentOpen
                    && !gate.gateState.declineShown
            anchors.centerIn: parent
            width: Math.min(420, gate.width - 2 * TvrSpacing.x5)
            sourceComponent: StartupAgreementDialog {
                availableHeight: gate.height // qmllint disable unqualified
                onAgreeRequested: gate.gateState.agree() // qmllint disable unqualified
                onDisagreeRequested: gate.gateState.disagree() // qmllint disable unqualified
                onLinkRequested: function (linkKey) { gate.gateState.openLegalLink(linkKey) } // qmllint disable unqualified
            }
        }
        Loader {
            active: !gate.open && !gate.gateState.checking && !gate.gateState.legalDocumentOpen
                    && gate.gateState.declineShown
            anchors.centerIn: parent
            width: Math.min(360, gate.width - 2 * TvrSpacing.x5)
            sourceComponent: StartupAgreementDeclineDialog {
                onExitRequested: gate.gateState.exitAfterDecline() // qmllint disable unqualified
                onViewAgreementRequested: gate.gateState.viewAgreement() // qmllint disable unqualified
            }
        }
        Loader {
            active: !gate.open && gate.gateState.legalDocumentOpen
            anchors.fill: parent
            sourceComponent: StartupLegalDocumentPage {
                title: gate.gateState.legalDocumentTitle // qmllint disable unqualified
                url: gate.gateState.legalDocumentUrl // qmllint disable unqualified
                onCloseRequested: gate.gateState.closeLegalDocument() // qmllint disable unqualified
            }
        }
    }
}
