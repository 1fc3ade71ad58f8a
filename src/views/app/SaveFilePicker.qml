import QtQuick
import QtQuick.Dialogs
import TvrTerminal

// One save dialog for one request of the save dialog service.
FileDialog {
    id: dialog
    objectName: "save-file-picker"
    required property SaveFileDialogService service
    required property int requestId

    fileMode: FileDialog.SaveFile
    onAccepted: service.answer(requestId, selectedFile)
    onRejected: service.cancel(requestId)
    Component.onCompleted: open()
}
