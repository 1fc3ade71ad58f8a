import QtQuick
import QtQuick.Dialogs
import TvrTerminal

// One save dialog for one request of the save dialog service; it closes when
// its request is answered, by the user or elsewhere (a newer request, a
// cancel), and then goes.
FileDialog {
    id: dialog
    objectName: "save-file-picker"
    required property SaveFileDialogService service
    required property int requestId
    required property string suggestedName
    property bool settled: false

    function settle() {
        settled = true
        close()
        dropTimer.start()
    }
    // Dropped outside the dialog's own signal; owned, so it dies with it.
    property Timer dropTimer: Timer {
        interval: 0
        onTriggered: dialog.destroy()
    }

    fileMode: FileDialog.SaveFile
    // The toolkit's own dialog (where the desktop has none) says "open" otherwise.
    acceptLabel: "保存"
    rejectLabel: "取消"
    onAccepted: {
        if (!settled)
            service.answer(requestId, selectedFile)
    }
    onRejected: {
        if (!settled)
            service.cancel(requestId)
    }
    Component.onCompleted: {
        // A native dialog reads the name from here; the toolkit's own one
        // (where the desktop has none) only once it shows.
        if (suggestedName.length > 0)
            selectedFile = currentFolder + "/" + encodeURIComponent(suggestedName)
        open()
        ToolkitFileDialog.suggestName(parentWindow, suggestedName)
        adaptToolkitDialog()
    }

    // The toolkit's own dialog: laid out for the window's width and painted
    // in the theme's colours (nothing happens for a native one).
    function adaptToolkitDialog() {
        ToolkitFileDialog.adapt(parentWindow, TvrPalette.surface, TvrPalette.border, TvrPalette.textSecondary)
    }
    property Connections theme: Connections {
        target: TvrPalette
        function onChanged() {
            if (dialog.visible)
                dialog.adaptToolkitDialog()
        }
    }

    property Connections answers: Connections {
        target: dialog.service
        function onAnswered(answeredId: int) {
            if (answeredId === dialog.requestId && !dialog.settled)
                dialog.settle()
        }
    }
}
