import QtQuick
import QtQuick.Controls
import TvrTerminal

// Shows its content unchanged. Given a folder (`--push-debug DIR`), Ctrl+Shift+P
// opens the "推送调试" sheet over it; without one it adds nothing at all.
Item {
    id: launcher
    objectName: "push-debug-launcher"
    property string folder: ""
    default property alias content: holder.data
    // Made on first use.
    readonly property Drawer sheet: sheetLoader.item as Drawer

    function openSheet() {
        if (launcher.folder === "")
            return
        sheetLoader.active = true
        if (launcher.sheet)
            launcher.sheet.open()
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Shortcut {
        enabled: launcher.folder !== ""
        sequence: "Ctrl+Shift+P"
        context: Qt.ApplicationShortcut
        onActivated: launcher.openSheet()
    }

    Loader {
        id: sheetLoader
        active: false
        sourceComponent: PushDebugSheet {}
    }
    // Set from here: the loaded sheet cannot reach this file's ids.
    Binding {
        target: sheetLoader.item
        property: "parent"
        value: launcher
        when: sheetLoader.item !== null
    }
    Binding {
        target: sheetLoader.item
        property: "folder"
        value: launcher.folder
        when: sheetLoader.item !== null
    }
}
