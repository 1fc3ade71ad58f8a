import QtQuick
import QtQuick.Controls

// Stands in for a page whose feature is not built yet.
Page {
    id: page
    objectName: "placeholder-page"
    required property string location
    title: location

    Label {
        anchors.centerIn: parent
        text: page.location
        color: "#6b6b6b"
    }
}
