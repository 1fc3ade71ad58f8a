import QtQuick

// A signed and normalised address: a PDF in the PDF viewer, anything else in
// the web view. The chosen viewer is loaded by file, so a PDF never loads the
// web engine.
Item {
    id: root
    objectName: "platform-resolved-url-document"
    required property string url
    // Loaded once when the main page of `url` fails; empty for none.
    property string fallbackUrl
    property bool usePdfViewer: false
    property bool scrollable: true

    Loader {
        id: viewer
        objectName: "platform-resolved-url-viewer"
        anchors.fill: parent

        // Once per turn and only for another viewer: the properties may
        // arrive one by one, and each viewer starts its transfer when created.
        function load() {
            const target = Qt.resolvedUrl(root.usePdfViewer ? "PdfDocumentView.qml" : "NativeWebDocument.qml");
            if (source === target)
                return;
            if (root.usePdfViewer)
                setSource(Qt.resolvedUrl("PdfDocumentView.qml"), { url: root.url, fallbackUrl: root.fallbackUrl });
            else
                setSource(Qt.resolvedUrl("NativeWebDocument.qml"),
                          { url: root.url, fallbackUrl: root.fallbackUrl, scrollable: root.scrollable });
        }

        // Later changes reach the viewer that is already there.
        onLoaded: {
            item.url = Qt.binding(() => root.url);
            item.fallbackUrl = Qt.binding(() => root.fallbackUrl);
            if (!root.usePdfViewer)
                item.scrollable = Qt.binding(() => root.scrollable);
        }
        Component.onCompleted: settle.restart()
    }
    Timer {
        id: settle
        interval: 0
        onTriggered: viewer.load()
    }

    onUsePdfViewerChanged: settle.restart()
}
