import QtQuick
import TvrTerminal

// A PDF at an address, shown page by page: fetched into the cache folder
// first, with a ring while it arrives and the error view when the transfer
// or the file fails.
Rectangle {
    id: root
    objectName: "pdf-document-view"
    required property string url
    // Loaded once when `url` fails; empty for none.
    property string fallbackUrl
    readonly property bool loading: pdfLoader.status === PdfDocumentLoader.Loading

    color: TvrPalette.background

    PdfDocumentLoader {
        id: pdfLoader
        objectName: "pdf-document-loader"
        url: root.url
        fallbackUrl: root.fallbackUrl
    }

    CircularProgress {
        objectName: "pdf-document-progress"
        anchors.centerIn: parent
        visible: pdfLoader.status === PdfDocumentLoader.Loading
        value: pdfLoader.progress
    }

    // A fresh viewer for every file that arrives, so a retry never reuses one.
    Loader {
        id: viewerLoader
        objectName: "pdf-document-viewer-loader"
        anchors.fill: parent
        readonly property bool ready: pdfLoader.status === PdfDocumentLoader.Ready
        function showViewer() {
            if (viewerLoader.ready)
                viewerLoader.setSource(Qt.resolvedUrl("PdfDocumentViewer.qml"), { loader: pdfLoader })
            else
                viewerLoader.source = ""
        }
        onReadyChanged: viewerLoader.showViewer()
        Component.onCompleted: viewerLoader.showViewer()
    }

    DocumentErrorState {
        anchors.fill: parent
        visible: pdfLoader.status === PdfDocumentLoader.Failed
        message: "PDF 加载失败，请检查网络后重试"
        onRetryRequested: pdfLoader.retry()
    }
}
