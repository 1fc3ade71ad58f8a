import QtQuick
import TvrTerminal

// Answers the save dialog service with the platform's file dialog. The dialog
// and its module load on the first request, not with the window.
Item {
    id: host
    objectName: "save-file-dialog-host"
    required property SaveFileDialogService service

    // One dialog per request. A dialog answered elsewhere (a newer request, a
    // cancel) is closed first and dropped after: destroying an open dialog
    // leaves its window on screen.
    property Component pickerComponent: null

    Connections {
        target: host.service
        function onDialogRequested(requestId: int, title: string, suggestedName: string, folder: url,
                                   nameFilters: var) {
            if (!host.pickerComponent)
                host.pickerComponent = Qt.createComponent("SaveFilePicker.qml")
            host.pickerComponent.createObject(host, {
                service: host.service,
                requestId: requestId,
                suggestedName: suggestedName,
                title: title,
                currentFolder: folder,
                nameFilters: nameFilters
            })
        }
    }
}
