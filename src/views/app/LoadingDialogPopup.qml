import QtQuick
import QtQuick.Controls
import TvrTerminal

// The modal spinner of the loading dialog. Neither the barrier nor the back
// action closes it: it goes when its host unloads it.
Popup {
    objectName: "loading-dialog"
    anchors.centerIn: parent
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    // Keys stop here: none reaches the page below, whose back keys would close it.
    focus: true
    visible: true
    padding: TvrSpacing.x6
    background: Rectangle {
        radius: 12
        color: TvrPalette.surface
    }
    contentItem: BusyIndicator {
        objectName: "loading-dialog-spinner"
        running: OnScreen.shown
    }
}
