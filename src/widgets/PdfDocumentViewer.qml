pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Pdf
import TvrTerminal

// One file of a PdfDocumentView, page by page; the view makes a fresh one for
// every file that arrives.
Item {
    id: viewer
    objectName: "pdf-document-viewer"
    required property PdfDocumentLoader loader

    PdfDocument {
        id: pdfDocument
        objectName: "pdf-document"
        // Status.Error, not Error: that name is also the error enum's, and the
        // compiled handler reads it as that, calling every file unreadable.
        onStatusChanged: {
            if (pdfDocument.status === PdfDocument.Status.Error)
                viewer.loader.markUnreadable()
        }
    }

    // One file per viewer: a cleared address never reaches it.
    Component.onCompleted: pdfDocument.source = viewer.loader.localFile
    // Pages may still be read through the document as the viewer goes.
    Component.onDestruction: PdfDocumentKeeper.keep(pdfDocument)

    // The view spaces its pages itself; the margin is kept around them.
    // Only a file that opened is shown: Qt's page images read the file
    // again on a thread of their own, and crash on a broken one.
    Repeater {
        model: pdfDocument.status === PdfDocument.Ready ? 1 : 0
        Item {
            x: 10
            y: 10
            width: viewer.width - 20
            height: viewer.height - 20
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
