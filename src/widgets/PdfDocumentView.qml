import QtQuick
import QtQuick.Pdf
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
        active: pdfLoader.status === PdfDocumentLoader.Ready
        sourceComponent: viewerComponent
    }

    DocumentErrorState {
        anchors.fill: parent
        visible: pdfLoader.status === PdfDocumentLoader.Failed
        message: "PDF 加载失败，请检查网络后重试"
        onRetryRequested: pdfLoader.retry()
    }

    // The viewer binds to the view's ids; a 6.4 Loader cannot create bound components.
    // qmllint disable unqualified
    Component {
        id: viewerComponent

        Item {
            objectName: "pdf-document-viewer"

            PdfDocument {
                id: pdfDocument
                objectName: "pdf-document"
                onStatusChanged: {
                    if (pdfDocument.status === PdfDocument.Error)
                        pdfLoader.markUnreadable()
                }
            }

            // One file per viewer: a cleared address never reaches it.
            Component.onCompleted: pdfDocument.source = pdfLoader.localFile
            // Pages may still be read through the document as the viewer goes.
            Component.onDestruction: PdfDocumentKeeper.keep(pdfDocument)

            // The view spaces its pages itself; the margin is kept around them.
            // Only a file that opened is shown: Qt's page images read the file
            // again on a thread of their own, and crash on a broken one.
            Loader {
                anchors.fill: parent
                anchors.margins: 10
                active: pdfDocument.status === PdfDocument.Ready
                sourceComponent: Item {
                    PdfMultiPageView {
                        id: pages
                        anchors.fill: parent
                        document: pdfDocument
                    }
                    // Pages fit the width on a phone; on a wide window they stay
                    // readable, not huge. The view sets its scale itself as it
                    // starts: a binding element outlasts that.
                    Binding {
                        target: pages
                        property: "renderScale"
                        when: pdfDocument.maxPageWidth > 0
                        value: Math.min(1.5, (pages.width - 16) / pdfDocument.maxPageWidth)
                    }
                }
            }
        }
    }
}
