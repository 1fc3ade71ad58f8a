import QtQuick

// Surrounds every page: the start-up gates and keyboard dismissal sit here.
FocusScope {
    id: root
    objectName: "page-frame"
    default property alias content: container.data

    Item {
        id: container
        anchors.fill: parent
    }
}
