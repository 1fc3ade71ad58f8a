pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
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

    // The pages, each an image the image reader draws from the file on a
    // thread of its own, opening and closing the file itself: Qt 6.4's own
    // PDF page view opens the document's file a second time and never closes
    // it, nor frees the file object. Only a file that opened is shown.
    ListView {
        id: pages
        objectName: "pdf-document-pages"
        anchors.fill: parent
        anchors.margins: 10
        clip: true
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        model: pdfDocument.status === PdfDocument.Ready ? pdfDocument.pageCount : 0
        // Pages fit the width on a phone; on a wide window they stay readable, not huge.
        readonly property real pageScale: pdfDocument.maxPageWidth > 0 && pages.width > 0
                                          ? Math.min(1.5, pages.width / pdfDocument.maxPageWidth) : 1
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: page
            required property int index
            readonly property size pointSize: pdfDocument.pagePointSize(page.index)
            width: pages.width
            height: Math.max(1, page.pointSize.height * pages.pageScale)

            Rectangle {
                id: paper
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.pointSize.width * pages.pageScale
                height: page.height
                color: "white"
            }
            Image {
                objectName: "pdf-document-page-" + page.index
                anchors.fill: paper
                source: viewer.loader.localFile
                currentFrame: page.index
                sourceSize.width: paper.width * Screen.devicePixelRatio
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                // A closed report keeps no page in memory.
                cache: false
            }
        }
    }
}
