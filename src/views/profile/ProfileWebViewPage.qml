import QtQuick
import TvrTerminal

// A legal text from the API host (the service agreement, the privacy
// policy); both open before login too.
ProfileSubpageScaffold {
    id: page
    objectName: "profile-web-view-page"
    required property string location
    required property string url

    keyPrefix: "profile-web-view"

    PlatformUrlDocument {
        objectName: "profile-web-view-document"
        anchors.fill: parent
        url: page.url
        scrollable: true
        typeHint: ""
    }
}
