import QtQuick
import QtQuick.Controls

// The frame a document is read in: the title, the document's body, and the
// actions reported as signals to the page's owner.
Page {
    id: root
    objectName: "document-detail-page"
    required title
    property Component body
    property string url
    property string documentType
    property bool hasInlineContent: false
    property bool actionsEnabled: true
    property string downloadTooltip
    property bool downloading: false
    property string askAiLabel
    signal openRequested
    signal downloadRequested
    signal askAiPressed

    Loader {
        objectName: "document-detail-body"
        anchors.fill: parent
        sourceComponent: root.body
    }
}
