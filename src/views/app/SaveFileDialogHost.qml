import QtQuick
import TvrTerminal

// Answers the save dialog service with the platform's file dialog. The dialog
// and its module load on the first request, not with the window. Qt 6.4's
// dialog takes a selected file only when it exists, so the suggested name is
// not offered in it.
Item {
    id: host
    objectName: "save-file-dialog-host"
    required property SaveFileDialogService service

    Loader {
        id: picker
        active: false
    }

    Connections {
        target: host.service
        function onDialogRequested(requestId: int, title: string, suggestedName: string, folder: url,
                                   nameFilters: var) {
            picker.active = true
            picker.setSource("SaveFilePicker.qml", {
                service: host.service,
                requestId: requestId,
                title: title,
                currentFolder: folder,
                nameFilters: nameFilters
            })
        }
        function onAnswered() { picker.active = false }
    }
}
