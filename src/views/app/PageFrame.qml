import QtQuick
import TvrTerminal

// Surrounds every page: the start-up gates and keyboard dismissal sit here.
FocusScope {
    id: root
    objectName: "page-frame"
    default property alias content: container.data

    DismissKeyboardOnTapOutside {
        id: container
        anchors.fill: parent
    }
}
