import QtQuick
import TvrTerminal

// The deliverables' date sheet: opens on the page's range, applies on "确定".
DateRangeSheet {
    id: root
    objectName: "workbench-date-sheet-popup"
    keyPrefix: "workbench"

    required property WorkbenchPageViewModel controller

    function openSheet() {
        root.openRange(root.controller.dateStartKey, root.controller.dateEndKey)
    }

    onRangeAccepted: (startKey, endKey) => root.controller.setDateRangeKeys(startKey, endKey)
}
