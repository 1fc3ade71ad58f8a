import QtQuick

// A signed and normalised address: a PDF in the PDF viewer, a file for the
// desktop (`openExternally`) fetched and handed to it, anything else in the
// web view. The chosen viewer is loaded by file, so neither of the first two
// loads the web engine.
Item {
    id: root
    objectName: "platform-resolved-url-document"
    required property string url
    // Loaded once when the main page of `url` fails; empty for none.
    property string fallbackUrl
    property bool usePdfViewer: false
    property bool openExternally: false
    property bool scrollable: true

    Loader {
        id: viewer
        objectName: "platform-resolved-url-viewer"
        anchors.fill: parent

        readonly property bool webView: !root.usePdfViewer && !root.openExternally

        // Once per turn and only for another viewer: the properties may
        // arrive one by one, and each viewer starts its transfer when created.
        function load() {
            const target = Qt.resolvedUrl(root.openExternally ? "ExternalDocumentView.qml"
                                          : root.usePdfViewer ? "PdfDocumentView.qml" : "NativeWebDocument.qml");
            if (source === target)
                return;
            if (viewer.webView)
                setSource(target, { url: root.url, fallbackUrl: root.fallbackUrl, scrollable: root.scrollable });
            else
                setSource(target, { url: root.url, fallbackUrl: root.fallbackUrl });
        }

        // Later changes reach the viewer that is already there.
        onLoaded: {
            item.url = Qt.binding(() => root.url);
            item.fallbackUrl = Qt.binding(() => root.fallbackUrl);
            if (viewer.webView)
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
    onOpenExternallyChanged: settle.restart()
}
