import QtQuick

// A signed and normalised address: a PDF in the PDF viewer, anything else in
// the web view. Each is created when chosen, so a PDF never loads the web engine.
Item {
    id: root
    objectName: "platform-resolved-url-document"
    required property string url
    // Loaded once when the main page of `url` fails; empty for none.
    property string fallbackUrl
    property bool usePdfViewer: false
    property bool scrollable: true

    Loader {
        anchors.fill: parent
        active: root.usePdfViewer
        source: Qt.resolvedUrl("PdfDocumentView.qml")
        onLoaded: item.url = Qt.binding(() => root.url)
    }
    Loader {
        anchors.fill: parent
        active: !root.usePdfViewer
        source: Qt.resolvedUrl("NativeWebDocument.qml")
        onLoaded: {
            item.url = Qt.binding(() => root.url);
            item.fallbackUrl = Qt.binding(() => root.fallbackUrl);
            item.scrollable = Qt.binding(() => root.scrollable);
        }
    }
}
