import QtQuick

// A PDF at an address, shown page by page. Filled in by the PDF viewer work.
Item {
    id: root
    objectName: "pdf-document-view"
    required property string url
}
